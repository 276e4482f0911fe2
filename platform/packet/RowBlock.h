#pragma once

#include "platform/core/Exceptions.h"
#include "platform/packet/RecordFormat.h"

#include <QByteArray>
#include <cstdint>

// Packed rows end to end in one buffer, as a provider writes them, the wire carries them and a
// dataset keeps them: shared, and never changed once made, so that each holder reads the same bytes
// without a copy. The bytes before start belong to whatever carried the block.
class RowBlock {
public:
    RowBlock() = default;
    RowBlock(QByteArray bytes, qsizetype start, int rowCount)
        : bytes_(std::move(bytes)), start_(start), rowCount_(rowCount)
    {
    }

    const QByteArray& bytes() const { return bytes_; }
    qsizetype start() const { return start_; }
    const std::uint8_t* rows() const { return reinterpret_cast<const std::uint8_t*>(bytes_.constData()) + start_; }
    // The bytes of the rows.
    qsizetype size() const { return bytes_.size() - start_; }
    int rowCount() const { return rowCount_; }

    // Raises EConvertError unless the block holds rowCount() well-formed rows of format that fill
    // it exactly.
    void check(const RecordFormat& format) const
    {
        const std::uint8_t* at = rows();
        std::size_t left = std::size_t(size());
        for (int row = 0; row < rowCount_; ++row) {
            const std::uint32_t rowSize = format.checkedRowSize(at, left);
            if (rowSize == 0)
                malformed(row);
            at += rowSize;
            left -= rowSize;
        }
        if (left != 0)
            malformed(rowCount_);
    }

    // Calls visit with each row, in order, once the block passed check.
    template <typename Visit>
    void forEachRow(const RecordFormat& format, Visit visit) const
    {
        check(format);
        const std::uint8_t* at = rows();
        for (int row = 0; row < rowCount_; ++row) {
            visit(at);
            at += format.rowSize(at);
        }
    }

private:
    [[noreturn]] void malformed(int row) const
    {
        throw EConvertError(QStringLiteral("Bloque de filas no válido: la fila %1 de %2 no tiene la forma de sus columnas")
                                .arg(row + 1)
                                .arg(rowCount_));
    }

    QByteArray bytes_;
    qsizetype start_ = 0;
    int rowCount_ = 0;
};
