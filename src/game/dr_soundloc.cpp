// dr_soundloc.cpp - where a sound happens: a world position turned into a
// stereo balance relative to the view, and the balance of every positioned
// recording kept up to date as the player moves and turns.
//
// The balance tables are indexed by the distance ahead in tiles (row; a
// sound behind counts as one in front) and the sideways offset in tiles +
// 15 (column); each entry is an attenuation, 0 loudest to 15 silent.
#include "sound/kt_sd.h"

#include "game/dr_draw.h"

int32_t leftchannel, rightchannel;

#define FAR8 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8

const byte righttable[15][30] = {
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 6, 0, 0, 0, 0, 0, 1, 3, 5, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 6, 4, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 4, 1, 0, 0, 0, 1, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 5, 4, 2, 1, 0, 1, 2, 3, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 5, 4, 3, 2, 2, 3, 3, 5, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 4, 4, 4, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 5, 5, 6, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {FAR8}, {FAR8}, {FAR8}, {FAR8}, {FAR8}, {FAR8}, {FAR8},
};

const byte lefttable[15][30] = {
    {8, 8, 8, 8, 8, 8, 8, 8, 5, 3, 1, 0, 0, 0, 0, 0, 6, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 2, 0, 0, 0, 0, 0, 4, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 2, 1, 0, 0, 0, 1, 4, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 3, 2, 1, 0, 1, 2, 4, 5, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 6, 5, 3, 3, 2, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4, 4, 4, 4, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 6, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {FAR8}, {FAR8}, {FAR8}, {FAR8}, {FAR8}, {FAR8}, {FAR8},
};

#undef FAR8

void SetSoundLoc(fixed gx, fixed gy)
{
    // Differences wrap like the 32-bit words they are.
    gx = (fixed)((uint32_t)gx - (uint32_t)viewx);
    gy = (fixed)((uint32_t)gy - (uint32_t)viewy);

    // Distance ahead and sideways offset, in whole tiles.
    int32_t x = (int32_t)((int64_t)FixedMul(gx, viewcos) - FixedMul(gy, viewsin)) >> TILESHIFT;
    int32_t y = (int32_t)((int64_t)FixedMul(gx, viewsin) + FixedMul(gy, viewcos)) >> TILESHIFT;

    if (y >= 15)
        y = 14;
    else if (y < -15)
        y = -15;
    if (x < 0)
        x = -x;
    if (x > 14)
        x = 14;

    leftchannel = lefttable[x][y + 15];
    rightchannel = righttable[x][y + 15];
}

void PlaySoundLocGlobal(word sound, fixed gx, fixed gy)
{
    SetSoundLoc(gx, gy);
    SD_PositionSound(leftchannel, rightchannel);

    const int r = (int8_t)SD_PlaySound(sound);
    if (r > 0 && r <= SD_MIXCHANNELS)
    {
        channelsoundpos &pos = channelSoundPos[r - 1];
        pos.soundx = gx;
        pos.soundy = gy;
        pos.valid.store(1, std::memory_order_release);
    }
}

void UpdateSoundLoc()
{
    for (int channel = 0; channel < SD_MIXCHANNELS; channel++)
    {
        channelsoundpos &pos = channelSoundPos[channel];
        if (pos.valid.load(std::memory_order_acquire))
        {
            SetSoundLoc(pos.soundx, pos.soundy);
            SD_SetPosition(channel, leftchannel, rightchannel);
        }
    }
}
