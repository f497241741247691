#include "modules/taglib/bounded_id3v2.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace modules {
namespace {

constexpr std::size_t HeaderSize = 10;

std::uint32_t BigEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char c : bytes.substr(0, 4))
        value = (value << 8) | static_cast<std::uint8_t>(c);
    return value;
}

std::uint32_t Synchsafe(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char c : bytes.substr(0, 4))
        value = (value << 7) | (static_cast<std::uint8_t>(c) & 0x7F);
    return value;
}

// A version 2.4 size that is not synchsafe (some taggers write plain ones) is read as plain, as
// TagLib reads it.
std::uint32_t FrameSize24(std::string_view bytes) {
    const bool synchsafe = std::none_of(bytes.begin(), bytes.begin() + 4,
                                        [](char c) { return static_cast<std::uint8_t>(c) & 0x80; });
    return synchsafe ? Synchsafe(bytes) : BigEndian(bytes);
}

void AppendSynchsafe(std::string& out, std::uint32_t value) {
    for (const int shift : {21, 14, 7, 0})
        out += static_cast<char>((value >> shift) & 0x7F);
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Unsynchronisation undone: every 0xFF 0x00 back to 0xFF.
std::string Resynchronised(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += data[i];
        if (static_cast<std::uint8_t>(data[i]) == 0xFF && i + 1 < data.size() && data[i + 1] == '\0')
            ++i;
    }
    return out;
}

// `data` inflated, or nullopt when it is no zlib stream or would inflate to more than `most`.
std::optional<std::string> Inflated(std::string_view data, std::size_t most) {
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::string out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = ::inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = sizeof chunk - stream.avail_out;
        if (out.size() + made > most) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, made);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the stream ends before it says so
    }
    ::inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

bool IsFrameId(std::string_view id) {
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

} // namespace

BoundedTag BoundedId3v2(std::string_view tag) {
    BoundedTag bounded;
    if (tag.size() < HeaderSize || tag.substr(0, 3) != "ID3")
        return bounded;
    const int version = static_cast<std::uint8_t>(tag[3]);
    const std::uint8_t flags = static_cast<std::uint8_t>(tag[5]);
    if (version == 2) {
        bounded.bytes = std::string(tag);
        return bounded;
    }
    if (version != 3 && version != 4)
        return bounded;
    const bool unsynchronised = flags & 0x80;
    std::string_view body = tag.substr(HeaderSize, Synchsafe(tag.substr(6, 4)));
    // Version 2.3 unsynchronises the whole body, 2.4 each frame that says so.
    std::string whole;
    if (version == 3 && unsynchronised) {
        whole = Resynchronised(body);
        body = whole;
    }
    std::size_t at = 0;
    if (flags & 0x40) { // an extended header: nothing a reader of the fields needs
        if (body.size() < 4)
            return bounded;
        const std::uint32_t size = version == 3 ? BigEndian(body) + 4 : Synchsafe(body);
        at = std::min<std::size_t>(size, body.size());
    }

    std::string frames;
    std::size_t inflatedTotal = 0;
    while (at + HeaderSize <= body.size()) {
        const std::string_view header = body.substr(at, HeaderSize);
        if (!IsFrameId(header.substr(0, 4)))
            break; // padding, or what follows the tag
        const std::uint32_t size = version == 3 ? BigEndian(header.substr(4)) : FrameSize24(header.substr(4));
        if (size > body.size() - at - HeaderSize)
            break; // cut short: by the bound on what is read, or a broken tag
        const std::uint8_t format = static_cast<std::uint8_t>(header[9]);
        std::string_view data = body.substr(at + HeaderSize, size);
        at += HeaderSize + size;

        std::string resynced;
        bool compressed = false, encrypted = false;
        std::size_t extra = 0;
        if (version == 3) {
            compressed = format & 0x80;
            encrypted = format & 0x40;
            extra = (compressed ? 4 : 0) + (encrypted ? 1 : 0) + ((format & 0x20) ? 1 : 0);
        } else {
            if ((format & 0x02) || unsynchronised) {
                resynced = Resynchronised(data);
                data = resynced;
            }
            compressed = format & 0x08;
            encrypted = format & 0x04;
            extra = ((format & 0x40) ? 1 : 0) + (encrypted ? 1 : 0) + ((format & 0x01) ? 4 : 0);
        }
        if (encrypted || extra > data.size())
            continue; // nothing this program can read
        data.remove_prefix(extra);

        std::optional<std::string> inflated;
        if (compressed) {
            inflated = Inflated(data, std::min(MostFrameInflated, MostTagInflated - inflatedTotal));
            if (!inflated) {
                bounded.skipped = true;
                continue;
            }
            inflatedTotal += inflated->size();
            data = *inflated;
        }
        frames.append(header.substr(0, 4));
        if (version == 3)
            AppendBigEndian(frames, static_cast<std::uint32_t>(data.size()));
        else
            AppendSynchsafe(frames, static_cast<std::uint32_t>(data.size()));
        frames.append(2, '\0');
        frames.append(data);
    }

    bounded.bytes = std::string(tag.substr(0, 5));
    bounded.bytes += '\0'; // no flags: nothing left to undo
    AppendSynchsafe(bounded.bytes, static_cast<std::uint32_t>(frames.size()));
    bounded.bytes += frames;
    return bounded;
}

} // namespace modules
