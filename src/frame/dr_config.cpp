// dr_config.cpp - reading and writing the configuration file.
//
// Layout, little-endian: tag 0xFEFA; the seven high scores of 66 bytes; the
// effect, music and recorded-sound devices (32 bits each); mouse and
// joystick switches (a byte each); 6 reserved bytes; the four movement keys,
// the 18 button keys, the 4 mouse-button and 32 joystick-button bindings;
// the view size and the mouse sensitivity (32 bits each).
//
// A file that is short or has another tag counts as absent. Devices the
// machine lacks are downgraded, sizes are clamped. Bindings are kept as
// stored: the polls press nothing for a value outside their tables, so a
// damaged binding does no harm and the record survives a round trip.
#include "frame/dr_config.h"

#include "frame/dr_files.h"
#include "frame/dr_start.h"
#include "game/dr_main.h"
#include "game/dr_play.h"
#include "input/kt_in.h"
#include "sound/kt_sd.h"
#include "ui/dr_inter.h"

#include <cstring>

namespace {

constexpr size_t HIGHSCORE_RECORD = 66;
constexpr size_t OFS_SCORES   = 2;
constexpr size_t OFS_DEVICES  = OFS_SCORES + MaxScores * HIGHSCORE_RECORD;   // 464
constexpr size_t OFS_MOUSE    = OFS_DEVICES + 12;                             // 476
constexpr size_t OFS_DIRSCAN  = OFS_MOUSE + 8;                                // 484
constexpr size_t OFS_BUTTONS  = OFS_DIRSCAN + 4 * 4;                          // 500
constexpr size_t OFS_MOUSEBTN = OFS_BUTTONS + NUMBUTTONS * 4;                 // 572
constexpr size_t OFS_JOYBTN   = OFS_MOUSEBTN + NUM_MOUSE_BINDINGS * 4;        // 588
constexpr size_t OFS_VIEWSIZE = OFS_JOYBTN + NUM_JOY_BINDINGS * 4;            // 716
constexpr size_t OFS_MOUSEADJ = OFS_VIEWSIZE + 4;                             // 720
static_assert(OFS_MOUSEADJ + 4 == CONFIG_SIZE);

constexpr int MIN_VIEWSIZE = 4, MAX_VIEWSIZE = 21, DEFAULT_VIEWSIZE = 19;
constexpr int MAX_MOUSEADJ = 9, DEFAULT_MOUSEADJ = 5;

void Put16(byte *p, uint16_t v) { p[0] = (byte)v; p[1] = (byte)(v >> 8); }
void Put32(byte *p, int32_t v)
{
    uint32_t u = (uint32_t)v;
    p[0] = (byte)u; p[1] = (byte)(u >> 8); p[2] = (byte)(u >> 16); p[3] = (byte)(u >> 24);
}
uint16_t Get16(const byte *p) { return (uint16_t)(p[0] | p[1] << 8); }
int32_t Get32(const byte *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

bool SynthesizerPresent() { return AdLibPresent || SoundBlasterPresent; }
SDMode  DefaultSoundMode() { return SynthesizerPresent() ? SD_MODE_ADLIB : SD_MODE_PC; }
SMMode  DefaultMusicMode() { return SynthesizerPresent() ? SM_MODE_ADLIB : SM_MODE_OFF; }
SDSMode DefaultDigiMode()  { return SoundBlasterPresent ? SDS_MODE_SOUNDBLASTER : SDS_MODE_OFF; }

bool ConfigPath(char *path)
{
    return ConfigFilePath(path, CONFIG_PATH_SIZE, configname);
}

} // namespace

void EncodeConfig(std::span<byte, CONFIG_SIZE> record)
{
    byte *r = record.data();
    memset(r, 0, CONFIG_SIZE);
    Put16(r, CONFIG_TAG);
    for (int i = 0; i < MaxScores; i++)
    {
        byte *s = r + OFS_SCORES + i * HIGHSCORE_RECORD;
        memcpy(s, Scores[i].name, sizeof(Scores[i].name));
        Put32(s + 58, Scores[i].score);
        Put16(s + 62, Scores[i].floorreached);
        Put16(s + 64, Scores[i].episode);
    }
    Put32(r + OFS_DEVICES, SoundMode);
    Put32(r + OFS_DEVICES + 4, MusicMode);
    Put32(r + OFS_DEVICES + 8, DigiMode);
    r[OFS_MOUSE] = mouseenabled ? 1 : 0;
    r[OFS_MOUSE + 1] = joystickenabled ? 1 : 0;
    for (int i = 0; i < 4; i++)
        Put32(r + OFS_DIRSCAN + 4 * i, dirscan[i]);
    for (int i = 0; i < NUMBUTTONS; i++)
        Put32(r + OFS_BUTTONS + 4 * i, buttonscan[i]);
    for (int i = 0; i < NUM_MOUSE_BINDINGS; i++)
        Put32(r + OFS_MOUSEBTN + 4 * i, buttonmouse[i]);
    for (int i = 0; i < NUM_JOY_BINDINGS; i++)
        Put32(r + OFS_JOYBTN + 4 * i, buttonjoy[i]);
    Put32(r + OFS_VIEWSIZE, viewsize);
    Put32(r + OFS_MOUSEADJ, mouseadjustment);
}

bool ApplyConfig(std::span<const byte> record)
{
    const byte *r = record.data();
    const bool valid = record.size() >= CONFIG_SIZE && Get16(r) == CONFIG_TAG;

    int32_t sd, sm, sds;
    if (valid)
    {
        for (int i = 0; i < MaxScores; i++)
        {
            const byte *s = r + OFS_SCORES + i * HIGHSCORE_RECORD;
            memcpy(Scores[i].name, s, sizeof(Scores[i].name));
            Scores[i].name[MaxHighName] = '\0';       // a name always ends in the record
            Scores[i].score = Get32(s + 58);
            Scores[i].floorreached = Get16(s + 62);
            Scores[i].episode = Get16(s + 64);
        }
        sd = Get32(r + OFS_DEVICES);
        sm = Get32(r + OFS_DEVICES + 4);
        sds = Get32(r + OFS_DEVICES + 8);
        mouseenabled = r[OFS_MOUSE] != 0;
        joystickenabled = r[OFS_MOUSE + 1] != 0;
        for (int i = 0; i < 4; i++)
            dirscan[i] = Get32(r + OFS_DIRSCAN + 4 * i);
        for (int i = 0; i < NUMBUTTONS; i++)
            buttonscan[i] = Get32(r + OFS_BUTTONS + 4 * i);
        for (int i = 0; i < NUM_MOUSE_BINDINGS; i++)
            buttonmouse[i] = Get32(r + OFS_MOUSEBTN + 4 * i);
        for (int i = 0; i < NUM_JOY_BINDINGS; i++)
            buttonjoy[i] = Get32(r + OFS_JOYBTN + 4 * i);
        int32_t size = Get32(r + OFS_VIEWSIZE);
        int32_t adj = Get32(r + OFS_MOUSEADJ);

        // A device number the sound manager does not know would end the
        // program at every start; such a value takes that device's default.
        if (sd < SD_MODE_OFF || sd > SD_MODE_ADLIB)
            sd = DefaultSoundMode();
        if (sm < SM_MODE_OFF || sm > SM_MODE_ADLIB)
            sm = DefaultMusicMode();
        if (sds < SDS_MODE_OFF || sds > SDS_MODE_SOUNDBLASTER)
            sds = DefaultDigiMode();

        if ((sd == SD_MODE_ADLIB || sm == SM_MODE_ADLIB) && !SynthesizerPresent())
        {
            sd = SD_MODE_PC;
            sm = SM_MODE_OFF;
        }
        if (sds == SDS_MODE_SOUNDBLASTER && !SoundBlasterPresent)
            sds = SDS_MODE_OFF;
        if (!MousePresent)
            mouseenabled = false;
        if (!IN_JoyPresent())
            joystickenabled = false;

        mouseadjustment = adj < 0 ? 0 : adj > MAX_MOUSEADJ ? MAX_MOUSEADJ : adj;
        viewsize = size < MIN_VIEWSIZE ? MIN_VIEWSIZE : size > MAX_VIEWSIZE ? MAX_VIEWSIZE : size;
    }
    else
    {
        sd = DefaultSoundMode();
        sm = DefaultMusicMode();
        sds = DefaultDigiMode();
        mouseenabled = MousePresent;
        joystickenabled = IN_JoyPresent();
        viewsize = DEFAULT_VIEWSIZE;
        mouseadjustment = DEFAULT_MOUSEADJ;
    }

    SD_SetMusicMode((SMMode)sm);
    SD_SetSoundMode((SDMode)sd);
    SD_SetDigiDevice((SDSMode)sds);
    return valid;
}

void ReadConfig()
{
    byte record[CONFIG_SIZE];
    size_t got = 0;
    char path[CONFIG_PATH_SIZE];
    if (ConfigPath(path))
    {
        if (FILE *f = fopen(path, "rb"))
        {
            got = fread(record, 1, sizeof(record), f);
            fclose(f);
        }
    }
    ApplyConfig(std::span<const byte>(record, got));
}

void WriteConfig()
{
    char path[CONFIG_PATH_SIZE];
    if (!ConfigPath(path))
        return;
    byte record[CONFIG_SIZE];
    EncodeConfig(record);
    ReplaceFile file(path);
    if (file.Write(record, sizeof(record)))
        file.Commit();
}
