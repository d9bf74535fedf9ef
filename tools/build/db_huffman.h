// db_huffman.h - the Huffman code of the graphics file: built from byte frequencies into
// the 255-node dictionary (root at node 254), and the encoder that writes bits from the
// least significant bit of each byte upward.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "build/db_bytes.h"

constexpr int DB_HUFFNODES = 255;
constexpr int DB_HUFFROOT = 254;

struct DB_Huffman {
    // node n: branch[n][0] taken on a 0 bit, branch[n][1] on a 1 bit; a value below 256
    // is a leaf byte, 256 + k leads to node k.
    std::array<std::array<uint16_t, 2>, DB_HUFFNODES> branch{};
    // the bits of each byte's code, root first
    std::array<std::vector<uint8_t>, 256> code;
};

// A full tree over all 256 byte values (unused ones included, so every byte has a code),
// built deterministically: the two lightest subtrees join first, ties by creation order.
DB_Huffman DB_BuildHuffman(const std::array<uint64_t, 256> &frequency);

void DB_CountBytes(std::span<const uint8_t> data, std::array<uint64_t, 256> &frequency);

// The 1020-byte dictionary file: per node the 0-branch, then the 1-branch (u16 each).
Bytes DB_HuffDictionary(const DB_Huffman &huff);

// The coded bytes of data, the last byte filled up with 0 bits; when the last code ends
// on a byte boundary one 0 byte follows (a reader may fetch a byte ahead).
Bytes DB_HuffEncode(const DB_Huffman &huff, std::span<const uint8_t> data);
