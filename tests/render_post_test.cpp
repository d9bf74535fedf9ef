// render_post_test.cpp - wall posts against the bottom-up error-counter walk
// that defines which texel lands on which row, for every post height from
// far away to far taller than the view.
#include "render_fixture.h"

namespace {

// The defining walk: from the post's lowest row up, each row takes the
// current texel, then the counter drops by 32 and every time it reaches 0
// or less it is raised by half and the next texel up is taken.
void ReferencePost(std::vector<byte> &buf, int pitch, int x, int half, const byte *source,
                   int viewh)
{
    const int hvh = viewh / 2;
    const int step = half > 0 ? half : 100;
    int toprow = hvh - half;
    if (toprow < 0)
        toprow = 0;
    const int top = toprow * pitch + x;
    int row = hvh + half - 1;
    int texel = 63;
    int count = half;
    while (row >= viewh)
    {
        count -= 32;
        while (count <= 0)
        {
            count += step;
            texel--;
        }
        row--;
    }
    if (texel < 0)
        return;
    byte color = source[texel];
    for (int offset = row * pitch + x; offset >= top; offset -= pitch)
    {
        buf[offset] = color;
        count -= 32;
        if (count <= 0)
        {
            do
            {
                count += step;
                texel--;
            } while (count <= 0);
            if (texel < 0)
                return;
            color = source[texel];
        }
    }
}

TEST(RenderPost, MatchesTheCounterWalk)
{
    render_fixture::SetMode(320, 200, 19);
    byte source[64];
    for (int i = 0; i < 64; i++)
        source[i] = (byte)(100 + i);

    for (int viewh : {152, 200, 1080})
    {
        const int pitch = 8;
        std::vector<byte> got((size_t)pitch * viewh), want((size_t)pitch * viewh);
        viewheight = viewh;
        halfviewheight = viewh / 2;
        vbuf = got.data();
        vbufPitch = pitch;
        postsource = source;
        postx = 3;
        for (int half = -2; half <= 3 * viewh; half++)
        {
            std::fill(got.begin(), got.end(), 0);
            std::fill(want.begin(), want.end(), 0);
            wallheight[postx] = half * 8 + (half & 7);   // low bits do not count
            ScalePost();
            ReferencePost(want, pitch, postx, half, source, viewh);
            ASSERT_EQ(got, want) << "view height " << viewh << ", half " << half;
        }
    }
    vbuf = nullptr;
}

} // namespace
