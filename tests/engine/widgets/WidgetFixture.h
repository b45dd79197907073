#pragma once

#include "tests/engine/EngineFixture.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/services/FileUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// An engine fixture whose director finds assets in a fresh temporary folder, plus helpers to put
// pictures there and to read the frame's draw list.
class WidgetFixture : public EngineFixture {
protected:
    WidgetFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-widgets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        root = pattern;
        files.setResourceRoots({root.string()});
        engine::Services services;
        services.fileUtils = &files;
        director.setServices(services);
    }
    ~WidgetFixture() override {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // Writes the bytes under the asset root and returns the full path.
    std::string writeAsset(const std::string& name, const std::string& bytes) {
        std::filesystem::path file = root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

    // The head of a PNG file of the given size: signature, IHDR chunk (RGBA, 8 bits) and IEND.
    // Enough for anything that reads picture sizes.
    static std::string pngHeader(uint32_t width, uint32_t height) {
        auto be32 = [](std::string& s, uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
        };
        std::string png("\x89PNG\r\n\x1a\n", 8);
        be32(png, 13);
        png += "IHDR";
        be32(png, width);
        be32(png, height);
        png += std::string("\x08\x06\x00\x00\x00", 5);
        be32(png, 0); // checksum, not read
        be32(png, 0);
        png += "IEND";
        be32(png, 0);
        return png;
    }

    void writePicture(const std::string& name, uint32_t width, uint32_t height) {
        writeAsset(name, pngHeader(width, height));
    }

    // Draws one frame and returns the commands a node emitted.
    std::vector<engine::DrawCommand> commandsOf(const engine::Node* node) {
        step();
        std::vector<engine::DrawCommand> out;
        for (const auto& c : director.getDrawList().getCommands()) {
            if (c.node == node) out.push_back(c);
        }
        return out;
    }

    // The vertices of a triangles command of the last frame.
    std::vector<engine::DrawVertex> verticesOf(const engine::DrawCommand& command) const {
        const auto& all = director.getDrawList().getVertices();
        return std::vector<engine::DrawVertex>(all.begin() + command.firstVertex,
                                               all.begin() + command.firstVertex + command.vertexCount);
    }

    // The axis-aligned bounds of a set of vertices.
    static engine::Rect bounds(const std::vector<engine::DrawVertex>& vertices) {
        if (vertices.empty()) return {};
        float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
        for (const auto& v : vertices) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void tap(const engine::Vec2& at, int id = 1) {
        director.getTouchDispatcher().touchBegan(id, at);
        director.getTouchDispatcher().touchEnded(id, at);
    }

    std::filesystem::path root;  // the asset folder of this test
    engine::FileUtils files;     // finds assets under `root`
};

// Captures the engine log while alive.
class WidgetLogCapture {
public:
    WidgetLogCapture() {
        previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~WidgetLogCapture() { engine::setLogSink(previous); }
    size_t count(const std::string& part) const {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    std::vector<std::string> lines;

private:
    engine::LogSink previous;
};
