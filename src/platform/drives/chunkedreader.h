// A reader over a file made of fixed-size units (sectors, blocks), fetched a
// chunk of units at a time. Subclasses say how many units there are, how big
// they are and how to fetch them.
#pragma once

#include "drives.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace drives {

class ChunkedReader : public Reader
{
public:
    std::int64_t Read(char *buffer, std::int64_t size) override
    {
        std::int64_t done = 0;
        while (done < size && pos_ < size_) {
            const std::int64_t unit = pos_ / unitSize_;
            if (!load(unit))
                return done > 0 ? done : -1;
            const std::int64_t offset = (unit - chunkFirst_) * unitSize_ + pos_ % unitSize_;
            const std::int64_t n =
                std::min({size - done, std::int64_t(chunk_.size()) - offset, size_ - pos_});
            std::memcpy(buffer + done, chunk_.data() + offset, std::size_t(n));
            done += n;
            pos_ += n;
        }
        return done;
    }

    bool Seek(std::int64_t offset) override
    {
        if (offset < 0 || offset > size_)
            return false;
        pos_ = offset;
        return true;
    }

    std::int64_t Size() const override { return size_; }

protected:
    ChunkedReader(std::int64_t unitSize, std::int64_t unitsPerChunk)
        : unitSize_(unitSize), unitsPerChunk_(unitsPerChunk)
    {}
    // The file's length in bytes; set once its units are known.
    void SetSize(std::int64_t size) { size_ = size; }
    // Fills `chunk` with `count` units from `first` (counted from the file's
    // start); false when they cannot be read.
    virtual bool Fetch(std::int64_t first, std::int64_t count,
                       std::vector<unsigned char> &chunk) = 0;

private:
    bool load(std::int64_t unit)
    {
        if (chunkFirst_ >= 0 && unit >= chunkFirst_ &&
            unit < chunkFirst_ + std::int64_t(chunk_.size()) / unitSize_)
            return true;
        // A bad unit further on should not hide the good ones before it.
        const std::int64_t units = (size_ + unitSize_ - 1) / unitSize_;
        const std::int64_t count = std::min(unitsPerChunk_, units - unit);
        const bool ok = fetch(unit, count) || (count > 1 && fetch(unit, 1));
        chunkFirst_ = ok ? unit : -1;
        return ok;
    }
    bool fetch(std::int64_t first, std::int64_t count)
    {
        chunk_.resize(std::size_t(count * unitSize_));
        return Fetch(first, count, chunk_);
    }

    const std::int64_t unitSize_;
    const std::int64_t unitsPerChunk_;
    std::int64_t size_ = 0;
    std::int64_t pos_ = 0;
    std::vector<unsigned char> chunk_;
    std::int64_t chunkFirst_ = -1;
};

} // namespace drives
