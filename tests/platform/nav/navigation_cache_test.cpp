// The navigation service keeps each built mesh on disk and takes it back for the same
// layout: the file is written once, a later service walks the same way from it, and a
// damaged file is built again and written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <unistd.h>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/nav/navigation.hpp"

using namespace sf;
namespace fs = std::filesystem;

namespace {

std::vector<char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> keptFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

// A 40 m yard with a wall across its middle, 12 m wide.
void buildYard(Engine& engine) {
    GameObject* ground = engine.createObject("Ground");
    ground->localPosition = {0, -0.5f, 0};
    ground->addComponent<BoxCollider>()->size = {40, 1, 40};
    GameObject* wall = engine.createObject("Wall");
    wall->localPosition = {0, 1.5f, 0};
    wall->addComponent<BoxCollider>()->size = {12, 3, 0.6f};
}

std::vector<Vec3> walkRoundTheWall(const fs::path& dir, Engine& engine) {
    Navigation nav(engine);
    nav.diskCache = dir.string();
    const NavMesh* mesh = nav.mesh();
    std::vector<Vec3> corners;
    if (mesh) mesh->findPath({0, 0, -5}, {0, 0, 5}, corners);
    return corners;
}

} // namespace

TEST(NavigationDiskCache, TheMeshIsKeptOnceTakenBackAndADamagedFileIsBuiltAgain) {
    const fs::path dir = fs::temp_directory_path() / ("sf-nav-cache-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Engine engine;
    buildYard(engine);

    const std::vector<Vec3> built = walkRoundTheWall(dir, engine);
    ASSERT_GE(built.size(), 3u) << "the walk goes round the wall";
    ASSERT_EQ(keptFiles(dir).size(), 1u);
    const fs::path file = keptFiles(dir).front();
    const std::vector<char> original = bytesOf(file);

    EXPECT_EQ(walkRoundTheWall(dir, engine), built) << "from the kept file";
    EXPECT_EQ(bytesOf(file), original) << "a good file is only read";

    // One byte of the mesh itself changed: the file is refused, the mesh built again, and
    // the file written over with the good mesh.
    {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(original.size() / 2));
        f.put(static_cast<char>(original[original.size() / 2] ^ 0x5a));
    }
    EXPECT_EQ(walkRoundTheWall(dir, engine), built) << "from a damaged file";
    EXPECT_EQ(bytesOf(file), original);
    EXPECT_EQ(keptFiles(dir).size(), 1u) << "nothing left aside";
    fs::remove_all(dir);
}
