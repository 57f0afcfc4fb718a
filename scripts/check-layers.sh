#!/usr/bin/env bash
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

# What game folders share: the shared types (one header each) and the screens (*UI.h), which
# systems of other folders open and close.
shared='"((ground/(Drill|PathPoint|DrawCircle|MeshDrawer|MineableGround)|mining/(Mineable|ExplosionCollider|CounterTweenUtils))|(ground|mining|flow|feedback)/([A-Za-z]+/)?[A-Za-z]+UI)\.h"'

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
[ $status -eq 0 ] && echo "layers ok"
exit $status
