// One field of a little-endian byte record: where it starts and how many
// bytes it takes. The file formats state each of their fields once as one of
// these and read and write them only through the functions below, least
// significant byte first, whatever the host's byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct ByteField {
    std::size_t offset;
    std::size_t width;  // bytes, at most 4
};

// Whether `fields`, in their order, follow one another without gap or
// overlap from offset 0 up to `recordBytes`: a check for a record's table.
constexpr bool FillsRecord(std::initializer_list<ByteField> fields, std::size_t recordBytes) {
    std::size_t end = 0;
    for (const ByteField& field : fields) {
        if (field.offset != end || field.width == 0 || field.width > 4)
            return false;
        end += field.width;
    }
    return end == recordBytes;
}

inline void PutField(std::uint8_t* record, ByteField field, std::uint32_t value) {
    for (std::size_t i = 0; i < field.width; ++i)
        record[field.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t GetField(const std::uint8_t* record, ByteField field) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < field.width; ++i)
        value |= std::uint32_t{record[field.offset + i]} << (8 * i);
    return value;
}

// Signed fields travel as their two's-complement bit pattern.
inline void PutSignedField(std::uint8_t* record, ByteField field, std::int32_t value) {
    PutField(record, field, static_cast<std::uint32_t>(value));
}

inline std::int32_t GetSignedField(const std::uint8_t* record, ByteField field) {
    return static_cast<std::int32_t>(GetField(record, field));
}

inline std::uint16_t GetField16(const std::uint8_t* record, ByteField field) {
    return static_cast<std::uint16_t>(GetField(record, field));
}
