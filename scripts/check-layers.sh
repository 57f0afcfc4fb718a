#!/usr/bin/env bash
# Usage: check-layers.sh [BUILD/modules.txt]   (--print BUILD/modules.txt prints the README's table)
# Fails when an include points against the dependency order:
#   app, fuzz -> game folders (framework, data, ground, mining, flow, feedback) -> engine -> libraries
# Game folders meet only through framework/, data/, the shared types and the screens; only engine/platform may include SDL,
# only engine/gl and engine/platform GL;
# only engine/physics may include Bullet.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
fail() {
    echo "layer violation: $1"
    status=1
}

# The README's "Modules" table, from the build's own list (written by cmake/Modules.cmake):
# each game and app module with the game and app modules it links, in the build's order.
module_table() {
    awk '$1 >= 1 {
        name = $2; folder = $3; sub(/:$/, "", folder); folders[name] = folder
        links = ""
        for (i = 4; i <= NF; ++i) if ($i in folders) links = links " " folders[$i]
        if (links == "") links = " -"
        printf "    %-40s%s\n", folder " (" name ")", links
    }' "$1"
}
# The text between the README's markers <!-- NAME --> and <!-- end NAME -->.
readme_block() {
    awk -v first="<!-- $1 -->" -v last="<!-- end $1 -->" \
        '$0 == last { on = 0 } on { print } $0 == first { on = 1 }' README.md
}
if [ "${1:-}" = --print ]; then
    module_table "$2"
    exit 0
fi

# What game folders share: the shared types (one header each, listed in the README) and the
# screens (*UI.h), which systems of other folders open and close.
types=$(readme_block "shared types" | grep -oE '`[a-z]+/[A-Za-z/]+\.h`' | tr -d '`' |
    sed 's/\.h$//' | paste -sd'|')
if [ -z "$types" ]; then
    echo "layer violation: README.md lists no shared types between <!-- shared types --> markers"
    exit 1
fi
shared="\"(($types)|(ground|mining|flow|feedback)/([A-Za-z]+/)?[A-Za-z]+UI)\\.h\""

check() {  # check FOLDER PATTERN WHY [ALLOWED]
    local hits
    hits=$(grep -rnE "$2" --include='*.h' --include='*.cpp' "$1" 2>/dev/null || true)
    if [ -n "${4:-}" ] && [ -n "$hits" ]; then
        hits=$(grep -vE "#include $4" <<<"$hits" || true)
    fi
    if [ -n "$hits" ]; then
        while IFS= read -r line; do fail "$line ($3)"; done <<<"$hits"
    fi
}

check engine '#include "(app|framework|data|ground|mining|flow|feedback)/' "the engine knows no game code"
for f in framework data; do
    check "$f" '#include "(app|ground|mining|flow|feedback)/' "$f/ sits below the game folders"
done
for f in ground mining flow feedback; do
    others=$(echo "ground mining flow feedback" | tr ' ' '\n' | grep -v "^$f$" | paste -sd'|')
    check "$f" "#include \"(app|$others)/" "game folders meet only through framework/, data/ and the shared types" "$shared"
done
for f in app fuzz framework data ground mining flow feedback; do
    check "$f" '#include [<"](SDL|GL/|GLES|btBulletDynamicsCommon|BulletCollision|BulletDynamics|LinearMath)' \
        "game code goes through the engine"
done
# Every engine module there is, so a new one is checked without being named here.
engine_modules=$(find engine -mindepth 1 -maxdepth 1 -type d | sort)
for f in $engine_modules; do
    [ "$f" = engine/platform ] && continue
    if [ "$f" = engine/gl ]; then
        check "$f" '#include [<"]SDL' "the GL renderer is portable: only engine/platform touches SDL"
        continue
    fi
    check "$f" '#include [<"](SDL|GL/|GLES)' "only engine/gl and engine/platform touch the window and GL"
done
for f in $engine_modules; do
    [ "$f" = engine/physics ] && continue
    check "$f" '#include [<"](btBulletDynamicsCommon|BulletCollision|BulletDynamics|LinearMath)' \
        "only engine/physics includes Bullet"
done
# The README's module table is the build's.
if [ -n "${1:-}" ]; then
    if [ ! -f "$1" ]; then
        fail "$1 does not exist: configure the build first"
    elif ! diff <(readme_block modules) <(module_table "$1") >/dev/null; then
        fail "README.md's module table differs from the build's ($1); the build's is:"
        module_table "$1"
    fi
fi
[ $status -eq 0 ] && echo "layers ok"
exit $status
