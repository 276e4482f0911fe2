#pragma once

#include <cstdint>
#include <memory>

// The bytes of one stored row; what they mean is known to the RecordFormat that packed them.
// One allocation per row keeps rows individually replaceable without a heap object per cell.
class PackedRow {
public:
    PackedRow() = default;
    explicit PackedRow(std::uint32_t size) : bytes_(new std::uint8_t[size]()), size_(size) {}
    PackedRow(const PackedRow& other);
    PackedRow& operator=(const PackedRow& other);
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(PackedRow&&) noexcept = default;

    bool isValid() const { return bytes_ != nullptr; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::uint32_t size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::uint32_t size_ = 0;
};
