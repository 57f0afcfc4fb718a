#include "engine/gl/GpuTexture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/gl/ShaderProgram.h"
#include "engine/gl/Shaders.h"

namespace engine {

namespace {

// The cache file: this header, then every level's RGBA8 texels, largest first. `sum` is the
// texels' checksum: a file spoiled in place (same size, other bytes) is not shown.
constexpr char kMagic[8] = {'d', 'r', 'l', 'b', 'a', 'k', 'e', '2'};
struct CacheHeader {
    char magic[8];
    std::uint64_t key;
    std::uint32_t size;
    std::uint32_t levels;
    std::uint64_t sum;
};

// A checksum of the texels, eight bytes at a time in four lanes (a few megabytes a
// millisecond): not a defence against tampering, only against a file damaged on disk.
class TexelSum {
public:
    void add(const std::vector<std::uint8_t>& bytes) {
        std::size_t i = 0;
        for (; i + 32 <= bytes.size(); i += 32)
            for (int lane = 0; lane < 4; ++lane) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes.data() + i + 8 * lane, 8);
                lanes_[lane] = (lanes_[lane] ^ word) * kPrime;
            }
        for (; i < bytes.size(); ++i) lanes_[0] = (lanes_[0] ^ bytes[i]) * kPrime;
        lanes_[1] = (lanes_[1] ^ bytes.size()) * kPrime;  // where one level ends
    }
    std::uint64_t value() const {
        std::uint64_t out = 0;
        for (std::uint64_t lane : lanes_) out = (out ^ lane ^ (lane >> 29)) * kPrime;
        return out;
    }

private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t lanes_[4] = {1, 2, 3, 4};
};

std::uint64_t fnv1a(std::uint64_t hash, const std::string& text) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string glText(GLenum what) {
    const auto* text = reinterpret_cast<const char*>(glGetString(what));
    return text ? text : "";
}

// Everything the texels depend on: the program's text and the GPU that runs it.
std::uint64_t bakeKey(int size, const std::string& fragmentBody) {
    std::uint64_t key = 14695981039346656037ull;
    for (const std::string& part : {std::to_string(size), ShaderProgram::versionLine(),
                                    std::string(shaders::kFullScreenVertex), fragmentBody,
                                    glText(GL_RENDERER), glText(GL_VERSION), glText(GL_VENDOR)})
        key = fnv1a(fnv1a(key, part), "\n");
    return key;
}

int levelCount(int size) {
    int levels = 1;
    while (size > 1) {
        size /= 2;
        ++levels;
    }
    return levels;
}

std::size_t levelBytes(int size, int level) {
    const auto side = static_cast<std::size_t>(std::max(1, size >> level));
    return side * side * 4;
}

// The levels of a cache file that holds exactly this texture, else none.
std::vector<std::vector<std::uint8_t>> readCache(const std::string& path, std::uint64_t key,
                                                 int size) {
    std::vector<std::vector<std::uint8_t>> levels;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return levels;
    CacheHeader header{};
    const int count = levelCount(size);
    bool ok = std::fread(&header, sizeof header, 1, f) == 1 &&
              std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.key == key &&
              header.size == static_cast<std::uint32_t>(size) &&
              header.levels == static_cast<std::uint32_t>(count);
    for (int level = 0; ok && level < count; ++level) {
        std::vector<std::uint8_t> texels(levelBytes(size, level));
        ok = std::fread(texels.data(), 1, texels.size(), f) == texels.size();
        levels.push_back(std::move(texels));
    }
    ok = ok && std::fgetc(f) == EOF;  // nothing after the last level
    std::fclose(f);
    if (ok) {
        TexelSum sum;
        for (const auto& texels : levels) sum.add(texels);
        ok = sum.value() == header.sum;
    }
    if (!ok) levels.clear();
    return levels;
}

// A name for this writer's part file that no other writer (another game starting on the same
// folder at the same moment) picks.
std::string partName(const std::string& path) {
    std::random_device device;
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t tag = (static_cast<std::uint64_t>(device()) << 32) ^ ticks;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
    return path + ".part-" + hex;
}

// Part files of `path` left behind by a writer that was killed: any older than a minute (one
// being written is minutes younger than that). Looked for at every bake with a cache file, so
// one is gone by a later start whether or not that start writes.
void removeStaleParts(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".part-";
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
        std::error_code ignored;
        const auto written = fs::last_write_time(it->path(), ignored);
        if (!ignored && now - written > std::chrono::minutes(1)) fs::remove(it->path(), ignored);
    }
}

// Written to a part file of this writer's own beside it and renamed over it, so a reader
// never meets half a file, and two writers at once leave one whole file (either one's: they
// hold the same texels).
std::string writeCache(const std::string& path, std::uint64_t key, int size,
                       const std::vector<std::vector<std::uint8_t>>& levels) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    const std::string part = partName(path);
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return "cannot write " + part;
    CacheHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.key = key;
    header.size = static_cast<std::uint32_t>(size);
    header.levels = static_cast<std::uint32_t>(levels.size());
    TexelSum sum;
    for (const auto& texels : levels) sum.add(texels);
    header.sum = sum.value();
    bool ok = std::fwrite(&header, sizeof header, 1, f) == 1;
    for (const auto& texels : levels)
        ok = ok && std::fwrite(texels.data(), 1, texels.size(), f) == texels.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) fs::rename(part, path, error);
    if (!ok || error) {
        fs::remove(part, error);
        return "cannot write " + path;
    }
    return {};
}

void setRepeating() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Levels 1 and below of the bound texture, made from level 0's texels; `keep` gets them.
void uploadMipmaps(int width, int height, const std::uint8_t* pixels,
                   std::vector<std::vector<std::uint8_t>>* keep = nullptr) {
    std::vector<std::vector<std::uint8_t>> made;
    std::vector<std::vector<std::uint8_t>>& levels = keep ? *keep : made;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int index = 1; width > 1 || height > 1; ++index) {
        levels.push_back(halvedRgba(pixels, width, height));
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        // A level's texels stay where they are when `levels` grows: they are the next source.
        pixels = levels.back().data();
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
    }
}

}  // namespace

std::vector<std::uint8_t> halvedRgba(const std::uint8_t* pixels, int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    const auto at = [&](int x, int y) {
        return pixels + (static_cast<std::size_t>(std::min(y, height - 1)) * width +
                         std::min(x, width - 1)) *
                            4;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = at(2 * x, 2 * y);
            const std::uint8_t* b = at(2 * x + 1, 2 * y);
            const std::uint8_t* c = at(2 * x, 2 * y + 1);
            const std::uint8_t* d = at(2 * x + 1, 2 * y + 1);
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * w + x) * 4];
            // Across, then down, each rounded: what a GPU's linear filter at the corner of four
            // texels gives (on Mesa the same bytes as its own glGenerateMipmap).
            for (int k = 0; k < 4; ++k)
                o[k] = static_cast<std::uint8_t>(
                    (((a[k] + b[k] + 1) >> 1) + ((c[k] + d[k] + 1) >> 1) + 1) >> 1);
        }
    }
    return out;
}

std::string GpuTexture::bake(const std::string& name, int size, const std::string& fragmentBody,
                             GLuint fullScreenVao, const std::string& cacheFile,
                             std::string* note) {
    release();
    fromCache_ = false;
    const std::uint64_t key = cacheFile.empty() ? 0 : bakeKey(size, fragmentBody);
    if (!cacheFile.empty()) {
        removeStaleParts(cacheFile);
        const auto levels = readCache(cacheFile, key, size);
        if (!levels.empty()) {
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            setRepeating();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            for (std::size_t level = 0; level < levels.size(); ++level) {
                const int side = std::max(1, size >> level);
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, side, side, 0,
                             GL_RGBA, GL_UNSIGNED_BYTE, levels[level].data());
            }
            fromCache_ = true;
            return {};
        }
    }

    ShaderProgram program;
    if (std::string error = program.build(name, shaders::kFullScreenVertex, fragmentBody.c_str());
        !error.empty())
        return error;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setRepeating();

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    std::vector<std::vector<std::uint8_t>> levels(1);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, size, size);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(program.id());
        glBindVertexArray(fullScreenVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // The texels come back for the mipmaps (and the cache).
        levels[0].resize(levelBytes(size, 0));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, levels[0].data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return name + ": framebuffer incomplete (" + std::to_string(status) + ")";
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    uploadMipmaps(size, size, levels[0].data(), &levels);
    if (!cacheFile.empty()) {
        std::string why = writeCache(cacheFile, key, size, levels);
        if (note) *note = std::move(why);
    }
    return {};
}

void GpuTexture::release() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
}

void uploadRgbaTexture(GLuint& texture, int width, int height, const void* pixels, bool mipmaps) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps) uploadMipmaps(width, height, static_cast<const std::uint8_t*>(pixels));
}

void uploadCoverageTexture(GLuint& texture, int width, int height, const void* coverage) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace engine
