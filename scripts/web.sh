#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (page, script, wasm, packed assets) with
# Debian's own emscripten. The libraries it needs (SDL2, Bullet, SQLite, Dear ImGui) are built
# from Debian's source packages into a cache folder keyed by their versions, so a second run
# only builds the game; emscripten's own ports are never used (they download).
#
#   bash scripts/web.sh            # install, build the libraries once, build build-web/
#   bash scripts/web.sh --serve    # the same, then serve build-web/ on localhost
#   bash scripts/web.sh --node     # also the headless game for Node (build-web/node/)
#
# DRILL_WEB_CACHE names the cache folder (default ~/.cache/drill-web); DRILL_WEB_JOBS the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

serve=0
node=0
deps_only=0
port=${DRILL_WEB_PORT:-8080}
for arg in "$@"; do
    case "$arg" in
        --serve) serve=1 ;;
        --node) node=1 ;;
        --deps-only) deps_only=1 ;;
        --port=*) port=${arg#--port=} ;;
        -h | --help)
            sed -n '2,12p' "$0"
            exit 0
            ;;
        *)
            echo "web.sh: unknown option $arg (see --help)" >&2
            exit 2
            ;;
    esac
done
jobs=${DRILL_WEB_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}

bash scripts/install-web-deps.sh

cache=${DRILL_WEB_CACHE:-$HOME/.cache/drill-web}
mkdir -p "$cache"

# ---- emscripten with a writable cache ------------------------------------------------------
# Debian's configuration freezes emscripten's cache under /usr; a copy of the configuration
# points at a copy of that cache (hard links where the file system allows) that may grow.
em_version=$(dpkg-query -W -f='${Version}' emscripten)
em_home=$cache/emscripten-$em_version
if [ ! -f "$em_home/.ready" ]; then
    rm -rf "$em_home"
    mkdir -p "$em_home"
    cp -al /usr/share/emscripten/cache "$em_home/cache" 2>/dev/null ||
        cp -a /usr/share/emscripten/cache "$em_home/cache"
    sed -e 's/^FROZEN_CACHE.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten \
        >"$em_home/config"
    printf "\nCACHE = '%s'\n" "$em_home/cache" >>"$em_home/config"
    touch "$em_home/.ready"
fi
export EM_CONFIG=$em_home/config
export EM_CACHE=$em_home/cache
# Node sees Debian's node modules only through NODE_PATH (emscripten's tools need some).
export NODE_PATH=/usr/share/nodejs

# ---- the libraries, from Debian's source packages -----------------------------------------
src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -n1; }
sdl_v=$(src_version libsdl2)
bullet_v=$(src_version bullet)
sqlite_v=$(src_version sqlite3)
imgui_v=$(src_version imgui)
key=$(printf '%s\n' "$em_version" "$sdl_v" "$bullet_v" "$sqlite_v" "$imgui_v" "recipe-1" |
    sha1sum | cut -c1-12)
prefix=$cache/deps-$key
if [ ! -f "$prefix/.ready" ]; then
    echo "web.sh: building the libraries for the browser into $prefix"
    echo "        (emscripten $em_version, SDL2 $sdl_v, Bullet $bullet_v, SQLite $sqlite_v, ImGui $imgui_v)"
    rm -rf "$prefix"
    work=$prefix.work
    rm -rf "$work"
    mkdir -p "$work" "$prefix/include" "$prefix/lib"
    (cd "$work" && apt-get source -qq libsdl2 bullet sqlite3 imgui >/dev/null 2>&1) || {
        echo "web.sh: apt-get source failed (is a deb-src entry present? see install-web-deps.sh)" >&2
        exit 1
    }
    sdl_src=$(echo "$work"/libsdl2-*/)
    bullet_src=$(echo "$work"/bullet-*/)
    sqlite_src=$(echo "$work"/sqlite3-*/)
    imgui_src=$(echo "$work"/imgui-*/)

    # stb: the image writer's implementation, from Debian's header (libstb-dev).
    printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "/usr/include/stb/stb_image_write.h"\n' \
        >"$work/stb_image_write.c"
    emcc -O2 -c "$work/stb_image_write.c" -o "$work/stb_image_write.o"
    emar rcs "$prefix/lib/libstb.a" "$work/stb_image_write.o"

    # Header-only libraries from Debian's headers, through a folder of their own.
    for d in glm fmt nlohmann CLI stb; do
        cp -a "/usr/include/$d" "$prefix/include/$d"
    done

    # Bullet: the three libraries the game uses, in single precision like Debian's.
    (
        emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
            -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
            -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
            -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
        cmake --build "$work/bullet-build" -j"$jobs" --target BulletDynamics BulletCollision LinearMath
        cmake --install "$work/bullet-build" --component Unspecified >/dev/null 2>&1 || true
        mkdir -p "$prefix/include/bullet"
        (cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
        find "$work/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
    ) >"$work/bullet.log" 2>&1 &
    bullet_pid=$!

    # SQLite: the amalgamation made natively, then compiled for the browser.
    (
        cd "$sqlite_src"
        mkdir -p native && cd native
        ../configure --disable-tcl >/dev/null
        make -s sqlite3.c >/dev/null
        emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
        emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
        cp sqlite3.h sqlite3ext.h "$prefix/include/"
    ) >"$work/sqlite.log" 2>&1 &
    sqlite_pid=$!

    # Dear ImGui: the four core files (the game draws the widgets itself, no backend), with
    # the stb parts it bundles.
    (
        mkdir -p "$prefix/include/imgui"
        for f in imgui imgui_draw imgui_tables imgui_widgets; do
            em++ -O2 -c "$imgui_src/$f.cpp" -I"$imgui_src" -o "$work/$f.o"
        done
        emar rcs "$prefix/lib/libimgui.a" "$work"/imgui*.o
        cp "$imgui_src"/imgui.h "$imgui_src"/imconfig.h "$imgui_src"/imgui_internal.h \
            "$imgui_src"/imstb_*.h "$prefix/include/imgui/"
    ) >"$work/imgui.log" 2>&1 &
    imgui_pid=$!

    # SDL2: video, events and audio for the browser; no threads.
    (
        emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF \
            -DSDL_THREADS=OFF
        cmake --build "$work/sdl-build" -j"$jobs"
        cmake --install "$work/sdl-build"
    ) >"$work/sdl.log" 2>&1 &
    sdl_pid=$!

    failed=0
    for part in bullet:$bullet_pid sqlite:$sqlite_pid imgui:$imgui_pid sdl:$sdl_pid; do
        if ! wait "${part#*:}"; then
            echo "web.sh: building ${part%%:*} failed; its log:" >&2
            tail -n 40 "$work/${part%%:*}.log" >&2
            failed=1
        fi
    done
    [ "$failed" = 0 ] || exit 1
    rm -rf "$work"
    touch "$prefix/.ready"
fi
[ "$deps_only" = 1 ] && exit 0

# ---- the game -------------------------------------------------------------------------------
configure_web() {  # configure_web BUILD_DIR [cmake args...]
    local dir=$1
    shift
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S . -B "$dir" \
        -DCMAKE_BUILD_TYPE=Release -DDRILL_WEB_PREFIX="$prefix" -DDRILL_BENCHMARKS=OFF \
        -DDRILL_TESTS=OFF "$@" >"$dir/configure.log" 2>&1 || {
        tail -n 40 "$dir/configure.log" >&2
        exit 1
    }
}
mkdir -p build-web
configure_web build-web -DDRILL_WINDOW=ON
targets=(drill)
[ "$node" = 1 ] && targets+=(drill_node)
cmake --build build-web -j"$jobs" --target "${targets[@]}"
echo "web.sh: built build-web/ (drill.html, drill.js, drill.wasm, drill.data)"
[ "$node" = 1 ] && echo "web.sh: built build-web/node/drill.js (the headless game for Node)"

if [ "$serve" = 1 ]; then
    echo "web.sh: serving on http://localhost:$port/drill.html (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
