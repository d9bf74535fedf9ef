// data_fixture.h - a scratch working directory for the data-file reader tests,
// with Quit turned into an exception that carries its message.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/kt_ca.h"
#include "data/kt_pm.h"
#include "frame/dr_start.h"
#include "support/run_program.h"

namespace data_fixture {

using Bytes = std::vector<uint8_t>;

inline void ThrowingQuit(const char *message)
{
    throw std::runtime_error(message ? message : "");
}

// Runs f and returns the message of the Quit it ended with ("" if none).
inline std::string QuitMessage(const std::function<void()> &f)
{
    try
    {
        f();
    }
    catch (const std::runtime_error &e)
    {
        return e.what();
    }
    return "";
}

inline void WriteFile(const std::string &name, const Bytes &data)
{
    FILE *f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    if (!data.empty())
    {
        ASSERT_EQ(fwrite(data.data(), 1, data.size(), f), data.size());
    }
    fclose(f);
}

inline Bytes ReadFile(const std::string &name)
{
    Bytes data;
    FILE *f = fopen(name.c_str(), "rb");
    if (!f)
        return data;
    int c;
    while ((c = fgetc(f)) != EOF)
        data.push_back((uint8_t)c);
    fclose(f);
    return data;
}

inline void Put16(Bytes &b, unsigned v) { b.push_back((uint8_t)v); b.push_back((uint8_t)(v >> 8)); }
inline void Put32(Bytes &b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
inline void Poke16(Bytes &b, size_t at, unsigned v) { b[at] = (uint8_t)v; b[at + 1] = (uint8_t)(v >> 8); }
inline void Poke32(Bytes &b, size_t at, uint32_t v) { Poke16(b, at, v & 0xFFFF); Poke16(b, at + 2, v >> 16); }

// Each test runs in a fresh directory with the data-set extension "av4";
// the layers are shut down afterwards, whatever the test left behind.
class DataDir : public testing::Test
{
protected:
    void SetUp() override
    {
        QuitHook = ThrowingQuit;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        oldcwd_ = cwd;
        dir_ = MakeTempDir("data");
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        snprintf(extension, sizeof(extension), "av4");
        snprintf(graphext, sizeof(graphext), "av4");
        snprintf(audioext, sizeof(audioext), "av4");
        numEpisodesMissing = 0;
        param_ignorenumchunks = false;
        SoundMode = SD_MODE_OFF;
    }

    void TearDown() override
    {
        PM_Shutdown();
        CA_Shutdown();
        QuitHook = nullptr;
        param_ignorenumchunks = false;
        numEpisodesMissing = 0;
        if (chdir(oldcwd_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << oldcwd_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string dir_, oldcwd_;
};

} // namespace data_fixture
