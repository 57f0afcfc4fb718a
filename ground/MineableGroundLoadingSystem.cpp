/*
 * Publishes the path brush through the shared game data and hands the section meshes to the static
 * painter, whose records it drops again on destruction.
 */
#include "ground/MineableGroundLoadingSystem.h"

#include "data/records/GameData.h"
#include "ground/DrawCircle.h"
#include "ground/MeshDrawer.h"
#include "ground/MineableGround.h"

namespace drill {

void MineableGroundLoadingSystem::OnInit() {
    game->drawCircle = drawCircle;
    std::vector<engine::Mesh*> meshes;
    meshes.reserve(sections.size());
    for (MineableGround* s : sections) meshes.push_back(s->Mesh());
    MeshDrawer::InitMeshesData(meshes);
    // Resetting walks the registered records, so registration must come first.
    MeshDrawer::DrawReset();
}

void MineableGroundLoadingSystem::onDestroy() {
    GameSystem::onDestroy();
    MeshDrawer::ResetState();
}

}  // namespace drill
