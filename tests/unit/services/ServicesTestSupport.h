#pragma once
// Fixtures for the service tests: a fresh working directory per test (the engine writes logs/
// and data/ relative to it) and a capture of the engine logger's lines.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "TempDir.h"
#include "core/EngineLogger.h"

namespace servicestest {

// Lines as "<level> [T:<thread id>] <message>", oldest first.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096))
    {
        sink_->set_pattern("%l [T:%t] %v");
        if (auto logger = EngineLogger::instance()->get_logger())
            logger->sinks().push_back(sink_);
    }
    ~LogCapture()
    {
        if (auto logger = EngineLogger::instance()->get_logger()) {
            auto& sinks = logger->sinks();
            sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    // The lines that contain text.
    std::vector<std::string> find(const std::string& text) const
    {
        std::vector<std::string> found;
        for (auto& line : lines()) {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
    bool contains(const std::string& text) const { return !find(text).empty(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

class InTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override
    {
        log.reset();
        std::filesystem::current_path(previous_);
    }

    testsupport::TempDir dir;
    std::unique_ptr<LogCapture> log;

private:
    std::filesystem::path previous_;
};

} // namespace servicestest
