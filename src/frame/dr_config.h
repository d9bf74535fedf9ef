// dr_config.h - the configuration file: the player's settings and the
// high-score table, kept between runs in one 724-byte record.
#pragma once

#include "kt_def.h"

#include <span>

constexpr size_t CONFIG_SIZE = 724;
constexpr word   CONFIG_TAG  = 0xFEFA;

// Reads the file (or takes the defaults) and hands the three devices to the
// sound manager. Once, during start-up.
void ReadConfig();
// Writes the current settings; a file that cannot be written is skipped
// without a word. Once, from a normal Quit.
void WriteConfig();

// The record of the current settings, as WriteConfig stores it.
void EncodeConfig(std::span<byte, CONFIG_SIZE> record);
// Takes a record as read from the file (any length): a full record with the
// right tag is applied and checked against the machine, anything else gives
// the defaults. Returns whether the record was used. ReadConfig's work
// without the file.
bool ApplyConfig(std::span<const byte> record);
