// db_bytes.h - the byte buffer of the writers and its little-endian stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Every writer reports content it cannot store with this exception; the message names
// the fault and the item.
struct DB_Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void DB_Put8(Bytes &b, unsigned v) { b.push_back((uint8_t)v); }

inline void DB_Put16(Bytes &b, unsigned v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

inline void DB_Put24(Bytes &b, uint32_t v)
{
    DB_Put16(b, v & 0xFFFF);
    b.push_back((uint8_t)(v >> 16));
}

inline void DB_Put32(Bytes &b, uint32_t v)
{
    DB_Put16(b, v & 0xFFFF);
    DB_Put16(b, v >> 16);
}

inline void DB_Poke16(Bytes &b, std::size_t at, unsigned v)
{
    b.at(at) = (uint8_t)v;
    b.at(at + 1) = (uint8_t)(v >> 8);
}

inline void DB_Poke32(Bytes &b, std::size_t at, uint32_t v)
{
    DB_Poke16(b, at, v & 0xFFFF);
    DB_Poke16(b, at + 2, v >> 16);
}

inline void DB_Append(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

inline uint16_t DB_Get16(const Bytes &b, std::size_t at)
{
    return (uint16_t)(b.at(at) | b.at(at + 1) << 8);
}

inline uint32_t DB_Get32(const Bytes &b, std::size_t at)
{
    return DB_Get16(b, at) | (uint32_t)DB_Get16(b, at + 2) << 16;
}
