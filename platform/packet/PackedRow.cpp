/*
 * Gives each copy of a packed row its own allocation, so changing one leaves the other alone;
 * copying an invalid row yields an invalid one.
 */
#include "platform/packet/PackedRow.h"

#include <cstring>

PackedRow::PackedRow(const PackedRow& other) : PackedRow()
{
    *this = other;
}

PackedRow& PackedRow::operator=(const PackedRow& other)
{
    // Without this test, the reset below would free the bytes still to be copied.
    if (this == &other)
        return *this;
    if (!other.isValid()) {
        bytes_.reset();
        size_ = 0;
        return *this;
    }
    bytes_.reset(new std::uint8_t[other.size_]);
    size_ = other.size_;
    std::memcpy(bytes_.get(), other.bytes_.get(), size_);
    return *this;
}
