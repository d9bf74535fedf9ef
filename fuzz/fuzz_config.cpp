// fuzz_config.cpp - the configuration reader on arbitrary files, from memory
// (ReadConfig's work without the file: at most one record's bytes). Input: the
// file; its length picks which devices the machine has. After reading, every
// setting must be inside its range, every high-score name must end, and the
// record written back must read to the same record again.
#include "fuzz_common.h"

#include "frame/dr_config.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_inter.h"

#include <algorithm>
#include <array>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AdLibPresent = size & 1;
    SoundBlasterPresent = size & 2;
    MousePresent = size & 4;
    ApplyConfig(std::span<const byte>(data, std::min(size, CONFIG_SIZE)));
    fuzz::Require(viewsize >= 4 && viewsize <= 21);
    fuzz::Require(mouseadjustment >= 0 && mouseadjustment <= 9);
    fuzz::Require(SoundMode >= SD_MODE_OFF && SoundMode <= SD_MODE_ADLIB);
    fuzz::Require(MusicMode >= SM_MODE_OFF && MusicMode <= SM_MODE_ADLIB);
    fuzz::Require(DigiMode >= SDS_MODE_OFF && DigiMode <= SDS_MODE_SOUNDBLASTER);
    fuzz::Require(!mouseenabled || MousePresent);
    for (const HighScore &s : Scores)
        fuzz::Require(memchr(s.name, 0, sizeof(s.name)) != nullptr);
    // The key names of the control screens take any stored binding.
    for (int32_t code : buttonscan)
        fuzz::Require(IN_GetScanName(code) != nullptr);

    std::array<byte, CONFIG_SIZE> first, second;
    EncodeConfig(first);
    fuzz::Require(ApplyConfig(first));
    EncodeConfig(second);
    fuzz::Require(first == second);
    return 0;
}
