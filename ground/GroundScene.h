#pragma once
// The ground's part of the default scene: the path point template, the ground section, the path
// brush, the drill with its models and effects, the cursor marker, and the ground's systems in
// their states.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace drill {

class DrawCircle;
class Drill;
class MineableGround;
class PathPoint;
struct GameConfig;
struct GroundLayout;

// Under the inactive templates holder.
PathPoint& buildPathPointTemplate(engine::Scene& scene, engine::GameObject& templates,
                                  const GroundLayout& layout);
// "Ground" with its one section; gives the section.
MineableGround& buildGround(engine::Scene& scene, const GameConfig& config,
                            const GroundLayout& layout);
// "Path Brush": the disc the route is painted with.
DrawCircle& buildPathBrush(engine::Scene& scene, const GroundLayout& layout);
// "Drill": its body, one model per mining level, its effects, mining circle and blast sphere.
Drill& buildDrill(engine::Scene& scene, const GroundLayout& layout);
// "Cursor Marker": the trigger that follows the finger and meets the capsules it passes.
engine::GameObject& buildCursorMarker(engine::Scene& scene, const GroundLayout& layout);

// The loading state's systems that prepare the ground and the drill.
void addGroundLoadingSystems(engine::Scene& scene, engine::GameObject& loadingState,
                             MineableGround& section, DrawCircle& brush, Drill& drill);
// The game state's systems of the dig itself: drawing, following, moving, digging, jumping.
void addDigSystems(engine::Scene& scene, engine::GameObject& gameState,
                   engine::GameObject& cursorMarker);

}  // namespace drill
