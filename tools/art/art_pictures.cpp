// art_pictures.cpp - the pictures of graphics chunks 3-134: article frame and illustrations,
// menu titles and marks, the status bar and everything drawn into it (faces, weapons, keys,
// digits), tally portraits and picture-font glyphs, the title, credits and rating screens,
// the pause and level-entry pictures. Each is painted on the colour its screen shows
// behind it, since pictures have no transparent colour.
#include "art/art_figures.h"
#include "art/art_sources.h"

#include <algorithm>
#include <string>

// Paints one finished picture per graphics chunk number, and the program icon. ArtPicture
// dispatches the number to a small painter, which starts from a filled background, paints shapes,
// text, sprites or a rendered model over it in back-to-front order, and returns the image by
// value. PictureSize holds the size of each chunk, but many painters repeat their size as
// literals, so the two must agree. Face is the shared head painter behind the status bar faces,
// the difficulty faces and the icon. Nothing is kept between calls, and wording and credits come
// from ArtSrc() except where a painter spells its text out.
ArtImage ArtSprite(int shape);
ArtImage ArtFigureLarge(int shape, float zoom);

namespace {

// Background colours of the screens the pictures are drawn on.
constexpr uint8_t MENU_BG = 41;       // menu screens
constexpr uint8_t WINDOW_BG = 45;     // menu windows
constexpr uint8_t BOX_BG = 23;        // message boxes
constexpr uint8_t TALLY_BG = 127;     // tally and victory screens
constexpr uint8_t PAGE_BG = 17;       // article pages
constexpr uint8_t FIELD_BG = 0;       // the status bar's number, face, key and weapon boxes

struct Size {
    int w, h;
};

// Only Title, ArticleFrame, PictureGlyph and Illustration take their size from here. Painters such
// as GunCursor or StatusBar create their image from their own numbers, so a changed size has to be
// changed in both places.
Size PictureSize(int chunk)
{
    switch (chunk) {
    case 3: case 4: case 5: return {96, 64};
    case 6: return {320, 8};
    case 7: case 8: return {8, 192};
    case 9: return {304, 24};
    case 10: case 26: case 27: return {160, 40};
    case 11: case 12: return {24, 16};
    case 13: case 14: return {20, 13};
    case 15: case 16: case 17: return {128, 16};
    case 18: return {96, 16};
    case 19: case 20: case 21: case 22: return {32, 44};
    case 24: case 25: return {32, 36};
    case 28: case 29: return {208, 40};
    case 38: case 39: case 40: return {40, 8};
    case 43: case 84: return {112, 96};
    case 44: case 82: case 83: return {8, 16};
    case 85: return {104, 88};
    case 86: return {320, 40};
    case 87: case 89: return {320, 200};
    case 88: return {104, 88};
    case 90: return {224, 56};
    case 91: case 92: case 93: case 94: return {48, 24};
    case 95: case 96: case 97: return {16, 16};
    case 133: return {64, 32};
    case 134: return {224, 48};
    default: break;
    }
    // Picture-font glyphs: digits at 45-54, the percent sign at 55 and capitals at 56-81. The
    // narrow marks at 44, 82 and 83 were already answered by the switch.
    if (chunk >= 45 && chunk <= 81)
        return {16, 16};
    // The blank at 98 and the digits 0-9 at 99-108 share one size, so the blank can stand in any
    // digit position.
    if (chunk >= 98 && chunk <= 108)
        return {8, 16};
    if (chunk >= 109 && chunk <= 132)
        return {24, 32};
    // A number that no case or range matches also ends here, so the function never fails on an
    // unknown chunk.
    return {64, 64};      // 23, 30-37, 41, 42: article illustrations
}

// ---- shared pieces -----------------------------------------------------------------------------

// The stripe band the menu screens paint behind their titles.
void Band(ArtImage &img)
{
    // Rows 10-31 are black, row 32 is a line of colour 44, row 33 is black again and the rest is
    // the menu background. The rows are fixed, so a taller picture, such as the 56-row one of
    // chunk 90, only gains background below.
    for (int y = 0; y < img.height; y++) {
        uint8_t c = y < 10 ? 41 : y < 32 ? 0 : y == 32 ? 44 : y == 33 ? 0 : 41;
        ArtRect(img, 0, y, img.width, 1, c);
    }
}

ArtImage Title(Size s, ArtScreenText text)
{
    ArtImage img = ArtNewImage(s.w, s.h, MENU_BG);
    Band(img);
    // At scale 2 the seven rows of a capital become 14, so lettering that starts at row 12 fills
    // rows 12-25 and stays inside Band's black stripe, with room left for descenders.
    ArtTitleText(img, s.w / 2, 12, ArtSrc().texts[text], 2, RAMP_YELLOW, 43);
    return img;
}

// Copy a sprite onto a picture, transparent texels showing the picture's background.
void PutSprite(ArtImage &img, int shape, int x, int y)
{
    ArtBlit(img, ArtSprite(shape), x, y);
}

// A rendered model centred in a picture of its own size and background.
ArtImage RenderInto(ArtModel &m, Size s, uint8_t bg, float scale, float ground, float cx = -1)
{
    // A negative cx asks for the middle of the picture; any other value is the column of the
    // model's origin.
    ArtView v;
    v.width = s.w;
    v.height = s.h;
    v.scale = scale;
    v.ground = ground;
    v.cx = cx < 0 ? s.w / 2.0f : cx;
    // With alignment off, the model's origin stays on the `ground` row whatever the model's lowest
    // pixel is. Portrait depends on this: its origin lies below the picture, and its two frames
    // must differ only by their own movement.
    v.alignBottom = false;
    v.pitch = 6;
    ArtImage layer = ArtRender(m, v);
    // The model is rendered to a layer of its own and then copied through its mask, so the pixels
    // it leaves uncovered show bg.
    ArtImage img = ArtNewImage(s.w, s.h, bg);
    ArtBlit(img, layer, 0, 0);
    return img;
}

// ---- the hero's face ---------------------------------------------------------------------------

struct FaceLook {
    int stage = 0;        // 0 healthy .. 6 near death
    int look = 0;         // -1 left, 0 ahead, 1 right
    bool dead = false;
    bool grin = false;
    bool poisoned = false;
    int mood = 0;         // 0 calm, 1 grim, 2 angry, 3 furious (difficulty faces)
};

// Paints a head laid out on a 24 by 32 grid into the rectangle x0, y0, w, h. The parts are painted
// back to front, each covering some of the one before, so their order matters. The background is
// left alone, which lets the icon use a transparent one.
void Face(ArtImage &img, float x0, float y0, float w, float h, const FaceLook &f)
{
    // X and Y turn grid positions into pixels, while sx and sy scale radii and lengths. For a
    // difficulty face (x0 2, w 28) the grid middle X(12) is 2 + 12 * 28 / 24 = 16, the middle of
    // its 32 columns.
    auto X = [&](float u) { return x0 + u * w / 24.0f; };
    auto Y = [&](float v) { return y0 + v * h / 32.0f; };
    float sx = w / 24.0f, sy = h / 32.0f;
    ArtRamp skin = f.poisoned ? RAMP_LIME : RAMP_BROWN;
    float skinLo = f.poisoned ? 0.45f : f.dead ? 0.12f : 0.02f, skinHi = f.poisoned ? 0.95f : f.dead ? 0.45f : 0.3f;
    // A sideways look shifts the parts by different amounts, which makes the flat head seem to
    // turn: the ears move 0.45 grid units, the head 0.75, the eyes and mouth 0.9 and the nose 1.8.
    float turn = f.look * 1.5f;
    // shirt and neck
    ArtDisc(img, X(12), Y(33), 11 * sx, 5 * sy, ArtShade(RAMP_GREEN, 0.5f, 0.3f, 1.0f));
    ArtRect(img, (int)X(9), (int)Y(25), (int)(6 * sx), (int)(5 * sy), ArtShade(skin, 0.6f, skinLo, skinHi));
    // ears, head, hair
    ArtBall(img, X(3.2f + turn * 0.3f), Y(17), 1.8f * sx, 3 * sy, skin, skinLo + 0.1f, skinHi);
    ArtBall(img, X(20.8f + turn * 0.3f), Y(17), 1.8f * sx, 3 * sy, skin, skinLo + 0.1f, skinHi);
    ArtBall(img, X(12 + turn * 0.5f), Y(16.5f), 8.5f * sx, 11.5f * sy, skin, skinLo, skinHi);
    // Hair fills an ellipse slightly wider than the head, cut off by a curved hairline: row 8.5 in
    // the middle, sinking to 11.5 at the temples where |u| reaches 1. The strand shading is hashed
    // from the pixel position, so it is the same on every run.
    for (int yy = (int)Y(4); yy < (int)Y(11); yy++)
        for (int xx = (int)X(3); xx <= (int)X(21); xx++) {
            float u = (xx + 0.5f - X(12 + turn * 0.5f)) / (8.9f * sx), v = (yy + 0.5f - Y(9)) / (6.0f * sy);
            if (u * u + v * v <= 1 && yy < Y(8.5f + std::fabs(u) * 3))
                ArtPut(img, xx, yy, ArtShade(RAMP_BROWN, 0.75f + 0.2f * ArtHashUnit(xx, yy, 5), 0.0f, 1.0f));
        }
    float ex = turn * 1.2f;
    // eyes
    for (int side : {-1, 1}) {
        float cx = 12 + side * 4 + ex * 0.5f, cy = 15.5f;
        // From stage 5 on, the eye on the right of the picture is swollen shut, and a grin closes
        // both. A dead face also counts as shut, but the branch for crossed-out eyes is tested
        // first.
        bool shut = f.dead || (f.stage >= 5 && side > 0) || f.grin;
        if (f.dead) {
            ArtLine(img, (int)X(cx - 1.5f), (int)Y(cy - 1.5f), (int)X(cx + 1.5f), (int)Y(cy + 1.5f), 0);
            ArtLine(img, (int)X(cx + 1.5f), (int)Y(cy - 1.5f), (int)X(cx - 1.5f), (int)Y(cy + 1.5f), 0);
        } else if (shut) {
            ArtLine(img, (int)X(cx - 1.8f), (int)Y(cy + (f.grin ? 0.5f : 0)), (int)X(cx + 1.8f), (int)Y(cy), 220);
        } else {
            // From stage 4 the lids droop: the half height of the eye drops from 1.4 to 0.9 and
            // its centre moves down a little, so the lower edge stays nearly in place.
            float lid = f.stage >= 4 ? 0.5f : 0.0f;
            ArtDisc(img, X(cx), Y(cy + lid * 0.5f), 2.0f * sx, (1.4f - lid) * sy, 15);
            ArtDisc(img, X(cx + f.look * 1.1f), Y(cy + lid * 0.4f), 0.9f * sx, 1.0f * sy, 128);
            ArtPut(img, (int)X(cx + f.look * 1.1f), (int)Y(cy + lid * 0.4f), 0);
        }
        // brows: lower and slanted when angry
        float slant = f.mood >= 2 ? 2.0f : f.stage >= 3 ? 1.2f : f.mood == 0 ? -0.8f : 0.0f;
        // A positive slant lifts the outer end of each brow, so the inner ends look pulled down.
        // With slant 2 the outer end lies at 15.5 - 2.6 - 2 = 10.9 and the inner end at 12.9. The
        // calm value -0.8 puts the outer end at 13.7, below the inner one.
        ArtLine(img, (int)X(cx - 2.2f), (int)Y(cy - 2.6f - (side < 0 ? slant : 0)), (int)X(cx + 2.2f),
                (int)Y(cy - 2.6f - (side < 0 ? 0 : slant)), ArtShade(RAMP_BROWN, 0.9f));
    }
    // nose and mouth
    ArtLine(img, (int)X(12 + ex), (int)Y(17.5f), (int)X(12.5f + ex), (int)Y(20), ArtShade(skin, 0.85f, skinLo, skinHi));
    uint8_t lip = ArtShade(RAMP_RED, 0.75f);
    // The grin wins over the other mouths. Next comes the open mouth with a row of teeth for a
    // dead, badly hurt or furious face, so the closed mouth below never sees mood 3.
    if (f.grin) {
        ArtRect(img, (int)X(8 + ex * 0.5f), (int)Y(22.5f), (int)(8 * sx), (int)(2.4f * sy), 15);
        ArtLine(img, (int)X(7.5f + ex * 0.5f), (int)Y(22), (int)X(16.5f + ex * 0.5f), (int)Y(22), lip);
        ArtLine(img, (int)X(8 + ex * 0.5f), (int)Y(25), (int)X(16 + ex * 0.5f), (int)Y(25), lip);
    } else if (f.dead || f.stage >= 4 || f.mood == 3) {
        ArtRect(img, (int)X(9.5f + ex * 0.5f), (int)Y(22.5f), (int)(5 * sx), (int)(2.2f * sy), 0);
        ArtRect(img, (int)X(9.5f + ex * 0.5f), (int)Y(22.5f), (int)(5 * sx), 1, 15);
    } else {
        // A positive curve lifts the corners: 1.5 puts them at row 21.5 with the middle at 23.5, a
        // smile. The value -1.2 puts them at 24.2, a frown. Any wound stage above 0 takes the
        // smile away.
        float curve = f.stage > 0 ? 0.0f : f.mood == 0 ? 1.5f : f.mood == 2 ? -1.2f : 0.0f;
        ArtLine(img, (int)X(9 + ex * 0.5f), (int)Y(23 - curve), (int)X(12 + ex * 0.5f), (int)Y(23.5f), lip);
        ArtLine(img, (int)X(12 + ex * 0.5f), (int)Y(23.5f), (int)X(15 + ex * 0.5f), (int)Y(23 - curve), lip);
    }
    // Painted after the mouth, so the white drops lie over the lips and chin.
    if (f.poisoned) {
        ArtDisc(img, X(13), Y(25.5f), 2 * sx, 1 * sy, 15);
        ArtDisc(img, X(11), Y(26.5f), 1 * sx, 1 * sy, 15);
    }
    // wounds grow with the stage: cuts on the forehead and cheeks, away from the eyes
    static constexpr float spots[6][2] = {{16.5f, 9.5f}, {6.5f, 20.5f}, {8.0f, 10.0f}, {17.5f, 21.0f}, {12.5f, 8.5f}, {14.5f, 20.0f}};
    // A face of stage n shows the first n spots of the table, so earlier wounds stay in place when
    // a new one is added. Reordering the table would make wounds jump between stages.
    int wounds = f.dead ? 5 : f.stage;
    for (int i = 0; i < wounds && i < 6; i++) {
        float bx = spots[i][0], by = spots[i][1];
        uint8_t dark = ArtShade(RAMP_RED, 0.75f), mid = ArtShade(RAMP_RED, 0.5f);
        ArtPut(img, (int)X(bx), (int)Y(by), dark);
        ArtPut(img, (int)X(bx + 1), (int)Y(by), mid);
        ArtPut(img, (int)X(bx), (int)Y(by + 1), mid);
        // Wounds after the first run downwards, and from stage 3 the first one does too. The run
        // lengthens with the stage: spot 2 at stage 4 ends 2 + 2 + 2 = 6 units below its start. A
        // dead face from FacePicture has stage 0, so there the length depends on the spot alone.
        if (i >= 1 || f.stage >= 3)
            ArtLine(img, (int)X(bx), (int)Y(by + 1), (int)X(bx), (int)Y(by + 2 + i % 3 + f.stage * 0.5f), mid);
    }
    if (f.stage >= 3 && !f.dead)
        ArtDisc(img, X(8), Y(17.5f), 1.5f * sx, 1.0f * sy, ArtShade(RAMP_PURPLE, 0.7f));
}

ArtImage FacePicture(int chunk)
{
    ArtImage img = ArtNewImage(24, 32, FIELD_BG);
    FaceLook f;
    if (chunk <= 129) {
        // Chunks 109-129 are seven stages of three looks each. Chunk 125 gives i = 16, so stage 5
        // and table entry 1, a look to the left.
        int i = chunk - 109;
        f.stage = i / 3;
        // Within each stage the order is ahead, left, right. It is part of the chunk numbering, so
        // it can't be rearranged here alone.
        static constexpr int looks[3] = {0, -1, 1};
        f.look = looks[i % 3];
    } else if (chunk == 130)
        f.dead = true;
    else if (chunk == 131)
        f.grin = true;
    else {
        // Chunk 132 is the dead face again, with the poisoned skin colours and the white drops at
        // the mouth.
        f.dead = true;
        f.poisoned = true;
    }
    Face(img, 0, 0, 24, 32, f);
    return img;
}

// ---- status bar and its parts --------------------------------------------------------------------

constexpr uint8_t BAR_FILL = 123, BAR_LIGHT = 120, LABEL = 15;

// x, y, w and h give the black inside; the bevel lies one pixel outside it on every side. Its two
// colours are passed in the opposite order to a raised plate such as PausePicture's outer rim, so
// the box looks sunken.
void FieldBox(ArtImage &img, int x, int y, int w, int h)
{
    ArtRect(img, x, y, w, h, FIELD_BG);
    ArtBevel(img, x - 1, y - 1, w + 2, h + 2, 125, BAR_LIGHT);
}

ArtImage StatusBar()
{
    ArtImage img = ArtNewImage(320, 40, 127);
    ArtRect(img, 8, 3, 304, 35, BAR_FILL);
    ArtRect(img, 8, 3, 304, 1, BAR_LIGHT);
    ArtRect(img, 8, 3, 1, 35, BAR_LIGHT);
    // bevel at the bottom and right, repainted by the game when the border colour changes
    ArtRect(img, 9, 37, 97, 1, 126);
    // The three bottom pieces must join without a gap: 9 + 97 = 106, 106 + 161 = 267 and 267 + 44
    // = 311, where the right edge takes over. That edge is split at row 24 in the same way.
    ArtRect(img, 106, 37, 161, 1, 125);
    ArtRect(img, 267, 37, 44, 1, 124);
    ArtRect(img, 311, 4, 1, 20, 125);
    ArtRect(img, 311, 24, 1, 14, 124);
    // x and w describe the area of the digits, not of the box. Each w is a multiple of the 8-pixel
    // digit picture, so the 48 of the score has room for six digits.
    struct Field { int x, w; ArtScreenText label; };
    static constexpr Field fields[] = {{16, 16, TXT_BAR_FLOOR}, {48, 48, TXT_BAR_SCORE}, {112, 8, TXT_BAR_LIVES},
                                       {168, 24, TXT_BAR_HEALTH}, {208, 24, TXT_BAR_AMMO}};
    for (const Field &f : fields) {
        const std::string &label = ArtSrc().texts[f.label];
        // The box is two pixels wider than the digits on both sides, and its 16 rows are the
        // height of a digit picture.
        FieldBox(img, f.x - 2, 16, f.w + 4, 16);
        ArtTinyText(img, f.x + f.w / 2 - ArtTinyWidth(label) / 2, 8, label, LABEL);
    }
    // These boxes match the pictures shown in them: a 24x32 face, two 16x16 key icons one above
    // the other, and a 48x24 weapon.
    FieldBox(img, 136, 4, 24, 32);      // face
    FieldBox(img, 240, 4, 16, 32);      // keys
    FieldBox(img, 256, 8, 48, 24);      // weapon
    return img;
}

ArtImage Digit(int d)
{
    ArtImage img = ArtNewImage(8, 16, FIELD_BG);
    // A negative d asks for the blank that belongs to chunk 98; it must return before '0' + d is
    // looked up as a glyph.
    if (d < 0)
        return img;
    uint8_t rows[9];
    int w = ArtGlyph((unsigned char)('0' + d), rows);
    // Digits have nothing below the baseline, so seven of the nine glyph rows are enough. Each is
    // doubled in height only, filling rows 1-14 of 16, and a glyph narrower than five columns
    // starts one column further right to look centred.
    for (int r = 0; r < 7; r++)
        for (int x = 0; x < w; x++)
            if (rows[r] & (0x10 >> x))
                for (int j = 0; j < 2; j++)
                    ArtPut(img, 1 + x + (w < 5 ? 1 : 0), 1 + r * 2 + j, ArtShade(RAMP_YELLOW, (r * 2 + j) / 16.0f, 0.0f, 0.55f));
    return img;
}

ArtImage KeyIcon(int which)
{
    ArtImage img = ArtNewImage(16, 16, FIELD_BG);
    // The empty key slot is just a thin frame, with the same black background as the two keys, so
    // drawing it over a key wipes the key out.
    if (which == 0) {
        ArtFrame(img, 2, 2, 12, 12, 27);
        return img;
    }
    ArtRamp r = which == 1 ? RAMP_YELLOW : RAMP_SKY;
    ArtDisc(img, 5, 5.5f, 4, 4, ArtShade(r, 0.3f));
    // The hole in the key's ring is made by painting the background colour over the disc, so it
    // has to follow the disc.
    ArtDisc(img, 5, 5.5f, 1.8f, 1.8f, FIELD_BG);
    ArtLine(img, 7, 8, 13, 14, ArtShade(r, 0.2f));
    ArtLine(img, 8, 8, 14, 14, ArtShade(r, 0.5f));
    ArtLine(img, 11, 13, 13, 11, ArtShade(r, 0.4f));
    ArtLine(img, 9, 11, 10, 10, ArtShade(r, 0.4f));
    ArtPut(img, 3, 3, ArtShade(r, 0.0f));
    return img;
}

ArtImage WeaponIcon(int weapon)
{
    ArtImage img = ArtNewImage(48, 24, FIELD_BG);
    const uint8_t dark = 28, mid = 24, light = 19, wood = ArtShade(RAMP_BROWN, 0.6f);
    switch (weapon) {
    case 0:     // knife
        for (int x = 6; x < 30; x++) {
            int t = (x - 6) / 8;
            ArtRect(img, x, 10 + t / 2, 1, 4 - t, x < 28 ? light : 16);
        }
        ArtRect(img, 6, 13, 22, 1, 22);
        ArtRect(img, 30, 7, 3, 10, mid);
        ArtRect(img, 33, 10, 10, 4, wood);
        ArtRect(img, 33, 10, 10, 1, ArtShade(RAMP_BROWN, 0.4f));
        break;
    case 1:     // pistol
        ArtRect(img, 10, 7, 26, 6, dark);
        ArtRect(img, 10, 7, 26, 1, mid);
        ArtRect(img, 6, 8, 4, 3, dark);
        ArtRect(img, 26, 13, 8, 9, wood);
        ArtRect(img, 26, 13, 1, 9, ArtShade(RAMP_BROWN, 0.4f));
        ArtFrame(img, 19, 13, 6, 5, mid);
        break;
    case 2:     // machine gun
        ArtRect(img, 2, 9, 10, 2, mid);
        ArtRect(img, 12, 7, 22, 6, dark);
        ArtRect(img, 12, 7, 22, 1, mid);
        ArtRect(img, 34, 8, 12, 6, wood);
        ArtRect(img, 34, 8, 12, 1, ArtShade(RAMP_BROWN, 0.4f));
        ArtRect(img, 18, 13, 4, 9, mid);
        ArtRect(img, 28, 13, 4, 6, dark);
        break;
    default:    // chain gun
        // The three barrels are two rows high with one dark row between them, at rows 6, 9 and 12.
        // The band at column 14 is drawn afterwards so that it crosses all three.
        for (int b = 0; b < 3; b++)
            ArtRect(img, 2, 6 + b * 3, 16, 2, b == 1 ? light : mid);
        ArtRect(img, 14, 5, 3, 11, light);
        ArtRect(img, 18, 4, 20, 12, dark);
        ArtRect(img, 18, 4, 20, 2, mid);
        ArtRect(img, 38, 6, 8, 8, wood);
        ArtRect(img, 26, 16, 4, 6, mid);
        break;
    }
    return img;
}

// ---- tally screens -------------------------------------------------------------------------------

// The hero's bust for the tally screens; the second frame breathes in.
ArtImage Portrait(int frame)
{
    const ArtMat skin{RAMP_BROWN, 0.03f, 0.36f}, shirt{RAMP_GREEN, 0.5f, 1.0f}, hair{RAMP_BROWN, 0.62f, 1.0f};
    const ArtMat leather{RAMP_BROWN, 0.55f, 0.95f}, white{RAMP_GREY, 0.0f, 0.2f};
    // The second frame makes the chest ball taller and raises the shoulders and straps by 0.8
    // units, but the torso only by half of that.
    float lift = frame ? 0.8f : 0.0f;
    ArtModel m;
    m.Ball({0, 14 + lift * 0.5f, 0}, {24, 19 + lift, 11}, shirt);
    m.Box({0, 4, 0}, {22, 8, 10}, shirt);
    for (int side : {1, -1}) {
        m.Ball({side * 21.0f, 25 + lift, 0}, {8, 7, 8}, shirt);
        m.Box({side * 8.0f, 18 + lift, 10.2f}, {2.2f, 14, 1.0f}, leather, RotZ(side * 12.0f));
        m.Ball({side * 10.0f, 46, 0}, {1.8f, 3.2f, 2.2f}, skin);
        m.Ball({side * 3.8f, 50.5f, 9.0f}, {2.3f, 1.5f, 1.2f}, white);
        m.Ball({side * 3.6f, 50.5f, 9.9f}, {1.1f, 1.2f, 0.6f}, ArtMat{RAMP_SKY, 0.5f, 1.0f});
        m.Box({side * 3.9f, 53.6f, 9.5f}, {2.6f, 0.55f, 0.7f}, hair, RotZ(side * -6.0f));
    }
    m.Box({0, 12 + lift * 0.5f, 11.0f}, {3.0f, 3.0f, 0.6f}, ArtMat{RAMP_GREY, 0.3f, 0.9f});
    m.Cyl({0, 35, 0}, {5.5f, 5, 5}, skin);
    m.Box({0, 31.5f, 3.5f}, {7, 2.0f, 3}, shirt, RotX(-20));
    m.Ball({0, 48, 1}, {10, 12.5f, 10.5f}, skin);
    m.Ball({0, 54.5f, -1}, {10.7f, 8.5f, 11.2f}, hair);
    m.Ball({-3, 58, 6}, {6, 3, 4}, hair);
    m.Ball({0, 47.5f, 10.6f}, {1.4f, 2.6f, 1.4f}, skin);
    m.Box({0, 42.5f, 9.2f}, {3.2f, 0.5f, 0.8f}, ArtMat{RAMP_RED, 0.55f, 0.95f});
    m.Ball({0, 39, 7}, {4, 2, 3}, skin);
    // The head parts have no lift in their own positions, so they rise only through this shift of
    // the whole bust: 0.48 units, about 0.7 pixels at scale 1.5. Transform acts on the primitives
    // added so far, so both calls must stay after the last part.
    m.Transform(M3{}, {0, lift * 0.6f, 0});
    m.Transform(RotY(-12), {});
    // The origin falls on row 2 + 64 * 1.5 = 98, below the 96 rows of the picture. The bottom edge
    // therefore cuts the bust off, and a height of 64 units lands near row 2.
    return RenderInto(m, {112, 96}, TALLY_BG, 1.5f, 2 + 64 * 1.5f);
}

ArtImage PictureGlyph(int chunk)
{
    // The tests run upwards through the chunk numbers, so each one relies on those before it.
    // Chunk 60 passes the digits and the percent sign and becomes 'A' + 4 = 'E'.
    char c = chunk == 44 ? ':' : chunk <= 54 ? (char)('0' + chunk - 45) : chunk == 55 ? '%' :
              chunk <= 81 ? (char)('A' + chunk - 56) : chunk == 82 ? '!' : '\'';
    Size s = PictureSize(chunk);
    ArtImage img = ArtNewImage(s.w, s.h, TALLY_BG);
    int w = ArtTextWidth(std::string(1, c), 2);
    // Starting at row 1, the 14 rows of a scale 2 capital leave one free row above and one below
    // for the black outline.
    ArtTitleText(img, s.w / 2 + (w & 1), 1, std::string(1, c), 2, RAMP_YELLOW, 0);
    return img;
}

ArtImage VictoryPicture()
{
    ArtModel m;
    ArtLook l;
    l.skin = ArtMat{RAMP_BROWN, 0.04f, 0.42f};
    l.shirt = ArtMat{RAMP_GREEN, 0.45f, 0.95f};
    l.pants = ArtMat{RAMP_BLUE, 0.5f, 0.95f};
    l.boots = ArtMat{RAMP_BROWN, 0.6f, 1.0f};
    l.belt = l.gear = ArtMat{RAMP_GREY, 0.6f, 1.0f};
    l.hair = l.hat = ArtMat{RAMP_BROWN, 0.65f, 1.0f};
    l.hatKind = HAT_HAIR;
    l.gun = GUN_NONE;
    ArtPose p;
    // Arms swung far up and no gun make the cheering pose; the opposite hip angles put one leg
    // forward and one back.
    p.shL = p.shR = 160;
    p.elbowL = p.elbowR = 30;
    p.spreadL = p.spreadR = -35;
    p.mouth = 0.6f;
    p.hipL = 10;
    p.hipR = -10;
    ArtBuildPerson(m, l, p);
    m.Transform(RotY(-20), {});
    ArtImage img = RenderInto(m, {104, 88}, TALLY_BG, 1.38f, 86);
    for (int i = 0; i < 14; i++) {
        // Each speck has its own generator seeded by its index, so changing the number of specks
        // leaves the others where they are. Range includes both ends, so x + 1 reaches at most 101
        // and stays inside the 104 columns.
        ArtRng rng(850 + i);
        int x = rng.Range(4, 100), y = rng.Range(4, 40);
        static constexpr uint8_t colours[4] = {67, 15, 50, 115};
        ArtPut(img, x, y, colours[i & 3]);
        ArtPut(img, x + 1, y, colours[i & 3]);
        ArtPut(img, x, y + 1, colours[i & 3]);
    }
    return img;
}

// ---- full screens ---------------------------------------------------------------------------------

void Sky(ArtImage &img, ArtRamp ramp, float lo, float hi)
{
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++) {
            // t grows downwards and the ramp runs from light to dark, so passing 1 - t makes the
            // top dark and the horizon bright. The small random offset, up to 0.02 either way,
            // breaks up the edges between the colour bands.
            float t = (float)y / img.height + (ArtHashUnit(x, y, 3) - 0.5f) * 0.04f;
            img.pixels[(std::size_t)y * img.width + x] = ArtShade(ramp, 1 - t, lo, hi);
        }
}

void Fortress(ArtImage &img, int base, uint32_t seed)
{
    // One random sequence serves all towers in table order. An extra draw, or a tower put in
    // earlier, shifts the windows of every tower after it.
    ArtRng rng(seed);
    const uint8_t wall = 233, edge = 8;
    // towers and curtain walls against the sky
    struct Tower { int x, w, h; };
    const Tower towers[] = {{8, 36, 70}, {70, 26, 52}, {118, 46, 92}, {196, 30, 60}, {256, 40, 78}};
    ArtRect(img, 0, base - 34, 320, 34, wall);
    for (int x = 0; x < 320; x += 8)
        ArtRect(img, x, base - 38, 5, 4, wall);
    for (const Tower &t : towers) {
        ArtRect(img, t.x, base - t.h, t.w, t.h, wall);
        for (int x = t.x; x < t.x + t.w; x += 7)
            ArtRect(img, x, base - t.h - 5, 4, 5, wall);
        ArtRect(img, t.x, base - t.h, 1, t.h, edge);
        // Up to three windows, 18 rows apart, as far as the tower's height allows. With base 178
        // and height 52 they would start at rows 136, 154 and 172; the last fails wy < 172 and is
        // left out.
        for (int k = 0; k < 3; k++) {
            int wx = t.x + 6 + rng.Range(0, std::max(1, t.w - 14)), wy = base - t.h + 10 + k * 18;
            if (wy < base - 6) {
                ArtRect(img, wx, wy, 4, 7, rng.Unit() < 0.6f ? 68 : 0);
                ArtRect(img, wx, wy, 4, 2, 0);
            }
        }
    }
    // Blackens everything from the base row down, so the sky doesn't show under the walls.
    ArtRect(img, 0, base, 320, img.height - base, 0);
}

ArtImage TitleScreen()
{
    ArtImage img = ArtNewImage(320, 200, 0);
    Sky(img, RAMP_RED, 0.35f, 1.0f);
    ArtDisc(img, 298, 16, 14, 14, 66);
    ArtDisc(img, 298, 16, 12, 12, 65);
    // The fortress has to follow the sky and the disc, since its silhouette covers them, and
    // precede the lettering and the large figures.
    Fortress(img, 178, 87);
    ArtTitleText(img, 160, 22, ArtSrc().texts[TXT_TITLE_NAME], 5, RAMP_GREY, 0);
    ArtTitleText(img, 160, 72, ArtSrc().texts[TXT_TITLE_NUMBER], 4, RAMP_YELLOW, 0);
    // a guard at the gate with his dog
    ArtBlit(img, ArtFigureLarge(51, 2.2f), 4, 60);
    ArtBlit(img, ArtFigureLarge(104, 2.4f), 168, 47);
    ArtRect(img, 0, 199, 320, 1, 0);
    return img;
}

ArtImage CreditsScreen()
{
    ArtImage img = ArtNewImage(320, 200, 0);
    Sky(img, RAMP_BLUE, 0.5f, 1.0f);
    const ArtSources &src = ArtSrc();
    ArtTitleText(img, 160, 8, src.creditsTitle, 3, RAMP_YELLOW, 0);
    int y = 44;
    // Each credit takes 24 rows from row 44 on, the role above the label. Six fit: the sixth
    // starts at row 164, while a seventh would start at 188, the row of the footer. The loop
    // itself sets no limit.
    for (const ArtCredit &c : src.credits) {
        ArtTextCentered(img, 160, y, c.role, 67, 1, 0);
        ArtTextCentered(img, 160, y + 10, c.label, 15, 1, 0);
        y += 24;
    }
    ArtTextCentered(img, 160, 188, src.creditsFooter, 23, 1, 0);
    // the cast along the sides
    ArtBlit(img, ArtFigureLarge(50, 1.0f), 2, 60);
    ArtBlit(img, ArtFigureLarge(138, 1.0f), 2, 120);
    ArtBlit(img, ArtFigureLarge(238, 1.0f), 254, 60);
    ArtBlit(img, ArtFigureLarge(187, 1.0f), 254, 120);
    return img;
}

// The wording is written out here and doesn't come from the ArtSrc() texts, so editing the screen
// texts leaves this picture as it is.
ArtImage RatingNotice()
{
    ArtImage img = ArtNewImage(104, 88, 0);
    ArtRect(img, 4, 4, 96, 80, 15);
    ArtFrame(img, 4, 4, 96, 80, 0);
    ArtFrame(img, 6, 6, 92, 76, 0);
    ArtRect(img, 10, 10, 34, 36, 0);
    ArtText(img, 14, 14, "13", 15, 2);
    ArtTinyText(img, 13, 36, "AGES", 15);
    ArtText(img, 50, 12, "SUITED", 0);
    ArtText(img, 50, 22, "FOR", 0);
    ArtText(img, 50, 32, "TEENS", 0);
    ArtText(img, 50, 42, "UP", 0);
    ArtRect(img, 10, 52, 84, 1, 0);
    ArtTinyText(img, 12, 57, "ACTION VIOLENCE", 0);
    ArtTinyText(img, 12, 65, "BLOOD", 0);
    ArtTinyText(img, 12, 73, "PLAY FAIR", 0);
    return img;
}

// ---- menu pieces -----------------------------------------------------------------------------

ArtImage GunCursor(int frame)
{
    ArtImage img = ArtNewImage(24, 16, WINDOW_BG);
    ArtRect(img, 3, 5, 13, 4, 28);
    ArtRect(img, 3, 5, 13, 1, 22);
    ArtRect(img, 3, 9, 4, 5, ArtShade(RAMP_BROWN, 0.6f));
    ArtRect(img, 15, 6, 2, 2, 24);
    ArtFrame(img, 7, 9, 4, 3, 24);
    // Both frames share the same gun; the second only adds the muzzle flash, so switching between
    // them makes the cursor appear to fire.
    if (frame) {
        ArtDisc(img, 20, 6.5f, 3.5f, 2.5f, 66);
        ArtDisc(img, 20, 6.5f, 2, 1.3f, 64);
    }
    return img;
}

ArtImage OptionMark(bool on)
{
    ArtImage img = ArtNewImage(20, 13, WINDOW_BG);
    ArtDisc(img, 10, 6.5f, 5.5f, 5.5f, 0);
    // A disc one pixel smaller than the black one leaves a thin black ring. The lit ball of the
    // "on" state is smaller again, so the ring and hollow stay visible around it.
    ArtDisc(img, 10, 6.5f, 4.5f, 4.5f, 44);
    if (on) {
        ArtBall(img, 10, 6.5f, 3.5f, 3.5f, RAMP_YELLOW, 0.0f, 0.6f);
    }
    return img;
}

ArtImage GroupTitle(ArtScreenText text)
{
    ArtImage img = ArtNewImage(128, 16, MENU_BG);
    ArtTextCentered(img, 64, 4, ArtSrc().texts[text], 67, 1, 0);
    ArtRect(img, 4, 14, 120, 1, 44);
    return img;
}

ArtImage HintBar()
{
    ArtImage img = ArtNewImage(96, 16, MENU_BG);
    const std::string &move = ArtSrc().texts[TXT_HINT_MOVE], &keys = ArtSrc().texts[TXT_HINT_KEYS];
    ArtTinyText(img, 48 - ArtTinyWidth(move) / 2, 2, move, 19);
    ArtTinyText(img, 48 - ArtTinyWidth(keys) / 2, 9, keys, 19);
    return img;
}

ArtImage DifficultyFace(int level)
{
    ArtImage img = ArtNewImage(32, 44, WINDOW_BG);
    ArtRect(img, 1, 1, 30, 42, 0);
    FaceLook f;
    f.mood = level;
    // The hardest level also gets wound stage 3, which adds three wounds and the bruise to the
    // furious face. The other levels differ by mood alone.
    f.stage = level == 3 ? 3 : 0;
    Face(img, 2, 4, 28, 38, f);
    return img;
}

ArtImage DiskPicture(int frame)
{
    ArtImage img = ArtNewImage(32, 36, BOX_BG);
    ArtRect(img, 4, 4, 24, 26, 29);
    ArtBevel(img, 4, 4, 24, 26, 26, 31);
    ArtRect(img, 8, 18, 16, 12, 17);
    ArtRect(img, 10, 4, 12, 9, 21);
    // The frames differ in two places, the slot in the shutter, which moves four columns, and the
    // colour of the lamp below. The rest must stay identical or the disk would flicker.
    ArtRect(img, frame ? 17 : 13, 5, 3, 7, 29);
    ArtRect(img, 9, 20, 14, 1, 24);
    ArtRect(img, 9, 23, 10, 1, 24);
    ArtDisc(img, 16, 33, 2, 2, frame ? (uint8_t)95 : (uint8_t)104);
    return img;
}

ArtImage HeadingPicture(ArtScreenText text)
{
    ArtImage img = ArtNewImage(40, 8, MENU_BG);
    ArtText(img, 0, 0, ArtSrc().texts[text], 67);
    return img;
}

// ---- articles ------------------------------------------------------------------------------

ArtImage ArticleFrame(int chunk)
{
    // The four pieces fit together into a 320x200 border: a top bar of 8 rows over two side bars
    // of 192, with a 304-pixel bottom bar between the 8-pixel sides.
    Size s = PictureSize(chunk);
    ArtImage img = ArtNewImage(s.w, s.h, 0);
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            // The last argument turns wrapping off; the default period of 64 would repeat the
            // pattern along the bars. The chunk number in the seed gives each bar its own grain.
            float n = ArtFractal((float)x, (float)y, 8, 60 + chunk, 2, 0);
            img.pixels[(std::size_t)y * s.w + x] = ArtShade(RAMP_BROWN, 0.45f + n * 0.35f, 0.2f, 1.0f);
        }
    // Each bar ends in a black line on the edge that faces the text, with a line of colour 71 just
    // inside it. That edge is the lower one for the top bar, and the right, left and upper one for
    // the others.
    if (chunk == 6) {
        ArtRect(img, 0, 6, 320, 1, 71);
        ArtRect(img, 0, 7, 320, 1, 0);
    } else if (chunk == 7) {
        ArtRect(img, 6, 0, 1, 192, 71);
        ArtRect(img, 7, 0, 1, 192, 0);
    } else if (chunk == 8) {
        ArtRect(img, 0, 0, 1, 192, 0);
        ArtRect(img, 1, 0, 1, 192, 71);
    } else {
        // the bottom bar carries the page number in dark text: give it a light plate
        ArtRect(img, 0, 0, 304, 1, 0);
        ArtRect(img, 0, 1, 304, 1, 71);
        ArtRect(img, 196, 5, 96, 14, 65);
        ArtBevel(img, 196, 5, 96, 14, 64, 74);
        ArtText(img, 8, 8, ArtSrc().texts[TXT_ARTICLE_FOOTER], 66, 1, 0);
    }
    return img;
}

ArtImage Illustration(int chunk)
{
    Size s = PictureSize(chunk);
    ArtImage img = ArtNewImage(s.w, s.h, PAGE_BG);
    ArtFrame(img, 0, 0, s.w, s.h, 25);
    switch (chunk) {
    case 3:
        // Two 64-pixel sprites share 96 columns, so they overlap and the later one stands in
        // front. The parts beyond the picture's edges are clipped.
        PutSprite(img, 50, -2, 0);
        PutSprite(img, 140, 34, 0);
        break;
    case 4:
        PutSprite(img, 99 + 2, 0, 0);
        PutSprite(img, 240, 34, 0);
        break;
    case 5:
        PutSprite(img, 33, 0, -4);
        PutSprite(img, 34, 32, -4);
        break;
    case 23: PutSprite(img, 296, 0, 0); break;
    // Sprites stand on row 63, so a small object would sit on the lower border; the offset of -8
    // brings its base up to row 55.
    case 30: PutSprite(img, 27, 0, -8); break;
    case 31: PutSprite(img, 22, 0, -8); break;
    case 32: PutSprite(img, 29, 0, -8); break;
    case 33: PutSprite(img, 307, 0, 0); break;
    case 34: PutSprite(img, 385, 0, 0); break;
    case 35: PutSprite(img, 396, 0, 0); break;
    case 36: PutSprite(img, 360, 0, 0); break;
    case 37: PutSprite(img, 35, 0, -8); break;
    case 41: PutSprite(img, 334, 0, 0); break;
    default: PutSprite(img, 345, 0, 0); break;   // 42
    }
    // Sprites can reach over the border, as the one at x -2 in chunk 3 may, so the frame is
    // painted again on top of them.
    ArtFrame(img, 0, 0, s.w, s.h, 25);
    return img;
}

ArtImage PausePicture()
{
    ArtImage img = ArtNewImage(64, 32, 0);
    ArtRect(img, 0, 0, 64, 32, 124);
    ArtBevel(img, 0, 0, 64, 32, 120, 127);
    // The inner bevel swaps the two colours of the outer one, giving a raised rim around a sunken
    // middle.
    ArtBevel(img, 2, 2, 60, 28, 127, 120);
    ArtTitleText(img, 32, 9, ArtSrc().texts[TXT_PAUSED], 1, RAMP_YELLOW, 0);
    return img;
}

ArtImage LevelEntry()
{
    ArtImage img = ArtNewImage(224, 48, 124);
    ArtBevel(img, 0, 0, 224, 48, 120, 127);
    ArtBevel(img, 1, 1, 222, 46, 121, 126);
    ArtTitleText(img, 112, 6, ArtSrc().texts[TXT_GET_READY], 2, RAMP_YELLOW, 0);
    ArtTextCentered(img, 112, 31, ArtSrc().texts[TXT_NEW_FLOOR], 15, 1, 0);
    // Comes after the bevels because it covers their bottom rows: it takes rows 44-47, down to the
    // picture's last row.
    ArtRect(img, 4, 44, 216, 4, 0);       // the trough of the progress bar
    return img;
}

} // namespace

ArtImage ArtIcon()
{
    // The status bar's face box with rounded corners, the healthy face looking ahead over it;
    // outside the box the icon is transparent. The face runs off the bottom edge like a portrait.
    ArtImage img = ArtNewImage(32, 32, 0, true);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // cx and cy are the distances to the nearest side and the nearest top or bottom edge,
            // so one test handles all four corners. Skipping cx + cy < 3 leaves six pixels
            // transparent in each corner, and the border then follows the diagonal cx + cy == 3.
            int cx = std::min(x, 31 - x), cy = std::min(y, 31 - y);
            if (cx + cy < 3)                                   // the corners
                continue;
            bool border = cx == 0 || cy == 0 || cx + cy == 3;
            // lit from the upper left, as the status bar's bevels are
            ArtPut(img, x, y, !border ? BAR_FILL : x + y < 31 ? BAR_LIGHT : 125);
        }
    ArtRect(img, 3, 3, 26, 29, FIELD_BG);
    // The face gets a transparent image of its own so that only its painted pixels cover the box.
    // At x 4 its 24 columns are centred in 32; at y 1 its last row falls below the icon and is
    // clipped.
    ArtImage face = ArtNewImage(24, 32, 0, true);
    Face(face, 0, 0, 24, 32, FaceLook{});
    ArtBlit(img, face, 4, 1);
    return img;
}

ArtImage ArtPicture(int chunk)
{
    // Single chunks are settled here first and the ranges below catch the rest. Portrait's chunks
    // 43 and 84 lie just outside the glyph range 44-83, and the blank 98 just before the digits.
    switch (chunk) {
    case 6: case 7: case 8: case 9: return ArticleFrame(chunk);
    case 10: return Title(PictureSize(10), TXT_OPTIONS);
    case 11: case 12: return GunCursor(chunk - 11);
    case 13: case 14: return OptionMark(chunk == 14);
    case 15: return GroupTitle(TXT_SOUND_EFFECTS);
    case 16: return GroupTitle(TXT_RECORDED_SOUND);
    case 17: return GroupTitle(TXT_MUSIC);
    case 18: return HintBar();
    case 19: case 20: case 21: case 22: return DifficultyFace(chunk - 19);
    case 24: case 25: return DiskPicture(chunk - 24);
    case 26: return Title(PictureSize(26), TXT_CONTROL);
    case 27: return Title(PictureSize(27), TXT_CUSTOMIZE);
    case 28: return Title(PictureSize(28), TXT_LOAD_GAME);
    case 29: return Title(PictureSize(29), TXT_SAVE_GAME);
    case 38: return HeadingPicture(TXT_HEADING_FLOOR);
    case 39: return HeadingPicture(TXT_HEADING_NAME);
    case 40: return HeadingPicture(TXT_HEADING_SCORE);
    // The comparison doubles as the frame number: 0 for chunk 43 and 1 for chunk 84.
    case 43: case 84: return Portrait(chunk == 84);
    case 85: return VictoryPicture();
    case 86: return StatusBar();
    case 87: return TitleScreen();
    case 88: return RatingNotice();
    case 89: return CreditsScreen();
    case 90: return Title(PictureSize(90), TXT_HIGH_SCORES);
    case 91: case 92: case 93: case 94: return WeaponIcon(chunk - 91);
    case 95: case 96: case 97: return KeyIcon(chunk - 95);
    case 98: return Digit(-1);
    case 133: return PausePicture();
    case 134: return LevelEntry();
    default: break;
    }
    if (chunk >= 44 && chunk <= 83)
        return PictureGlyph(chunk);
    if (chunk >= 99 && chunk <= 108)
        return Digit(chunk - 99);
    if (chunk >= 109 && chunk <= 132)
        return FacePicture(chunk);
    // The number is not checked, so anything left over, even outside 3-134, gets a 64x64
    // illustration with the same sprite as chunk 42.
    return Illustration(chunk);
}
