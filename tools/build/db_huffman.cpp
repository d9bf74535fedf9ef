// db_huffman.cpp - building the graphics file's Huffman code and coding with it.
#include "build/db_huffman.h"

#include <queue>
#include <tuple>

void DB_CountBytes(std::span<const uint8_t> data, std::array<uint64_t, 256> &frequency)
{
    for (uint8_t b : data)
        frequency[b]++;
}

DB_Huffman DB_BuildHuffman(const std::array<uint64_t, 256> &frequency)
{
    // (weight, order, branch value); the smallest weight, then the oldest, comes first.
    using Item = std::tuple<uint64_t, int, uint16_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    int order = 0;
    for (int b = 0; b < 256; b++)
        heap.emplace(frequency[b], order++, (uint16_t)b);

    DB_Huffman huff;
    for (int node = 0; node < DB_HUFFNODES; node++) {
        const Item zero = heap.top();
        heap.pop();
        const Item one = heap.top();
        heap.pop();
        huff.branch[node] = {std::get<2>(zero), std::get<2>(one)};
        heap.emplace(std::get<0>(zero) + std::get<0>(one), order++, (uint16_t)(256 + node));
    }
    // 256 leaves join in exactly 255 steps, so the last node made is the root, 254.

    // Codes by walking down from the root.
    struct Walk { uint16_t value; std::vector<uint8_t> bits; };
    std::vector<Walk> stack{{(uint16_t)(256 + DB_HUFFROOT), {}}};
    while (!stack.empty()) {
        Walk w = std::move(stack.back());
        stack.pop_back();
        if (w.value < 256) {
            huff.code[w.value] = std::move(w.bits);
            continue;
        }
        for (uint8_t bit = 0; bit < 2; bit++) {
            Walk next{huff.branch[w.value - 256][bit], w.bits};
            next.bits.push_back(bit);
            stack.push_back(std::move(next));
        }
    }
    return huff;
}

Bytes DB_HuffDictionary(const DB_Huffman &huff)
{
    Bytes out;
    for (const auto &node : huff.branch) {
        DB_Put16(out, node[0]);
        DB_Put16(out, node[1]);
    }
    return out;
}

Bytes DB_HuffEncode(const DB_Huffman &huff, std::span<const uint8_t> data)
{
    Bytes out;
    out.reserve(data.size());
    unsigned current = 0, mask = 1;
    for (uint8_t b : data)
        for (uint8_t bit : huff.code[b]) {
            if (bit)
                current |= mask;
            if (mask == 0x80) {
                out.push_back((uint8_t)current);
                current = 0;
                mask = 1;
            } else {
                mask <<= 1;
            }
        }
    // The partly filled last byte; after a code that ended on a byte boundary an extra 0
    // byte, so that a reader which fetches the next byte before storing a symbol never has
    // to look past the chunk.
    if (!data.empty())
        out.push_back((uint8_t)current);
    return out;
}
