/*
 * Finds a picture's size in its file header and decodes the file with SDL_image into an RGBA
 * surface. picture_size() tells the format by the first bytes and leaves JPEG, GIF and PNM, whose
 * sizes take a walk through the data, to helpers. load_picture_file() reads the file and passes
 * the bytes to load_picture_bytes(), which checks the size and then a PNG's chunks before the
 * decoder runs, and the surface's sides after it. Failures found on the way are thrown as
 * engine::LoadError.
 */
#include "backends/desktop/picture.h"

#include <cstdint>
#include <cstdlib>

#include "engine/backend.h"
#include "engine/file_reader.h"

namespace mav::desktop {

namespace {

// Each byte goes through uint8_t because char may be signed: 0x80 would otherwise widen to
// 0xFFFFFF80 and spoil the higher bits. These readers check no bounds, so callers compare the size
// first.
std::uint32_t be16(std::string_view b, size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}
std::uint32_t le16(std::string_view b, size_t at) {
  return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}
std::uint32_t be32(std::string_view b, size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
std::uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }
std::uint32_t le24(std::string_view b, size_t at) {
  return le16(b, at) | (std::uint32_t(std::uint8_t(b[at + 2])) << 16);
}

// Steps from segment to segment after the two-byte start marker until a frame header turns up;
// data that runs out first gives no size.
std::optional<PictureSize> jpeg_size(std::string_view b) {
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (std::uint8_t(b[at]) != 0xFF) return std::nullopt;
    const std::uint8_t marker = std::uint8_t(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no segment
      at += 2;
      continue;
    }
    const std::uint32_t length = be16(b, at + 2);
    // C4, C8 and CC lie among the frame markers but do not start a frame header.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      return PictureSize{be16(b, at + 7), be16(b, at + 5), "JPEG"};
    }
    if (marker == 0xDA || length < 2) return std::nullopt;  // pictures before any frame header
    // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PictureSize> gif_size(std::string_view b) {
  if (b.size() < 13) return std::nullopt;
  PictureSize size{le16(b, 6), le16(b, 8), "GIF"};
  size_t at = 13;
  // A colour table holds 2^(n+1) colours of three bytes: low bits of 7 give 3 << 8 = 768 bytes to
  // skip.
  if (std::uint8_t(b[10]) & 0x80) at += 3u << ((std::uint8_t(b[10]) & 7) + 1);
  // Every frame is decoded at its own size, which may exceed the screen the header gives.
  while (at < b.size()) {
    const std::uint8_t block = std::uint8_t(b[at]);
    if (block == 0x3B) break;  // the end
    if (block == 0x2C) {
      if (at + 10 > b.size()) return std::nullopt;
      size.width = std::max(size.width, le16(b, at + 5));
      size.height = std::max(size.height, le16(b, at + 7));
      const std::uint8_t flags = std::uint8_t(b[at + 9]);
      at += 10;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      ++at;  // the code size
    } else if (block == 0x21) {
      // Passes the introducer and the label; an extension's data are sub-blocks like a frame's, so
      // the loop below skips both.
      at += 2;
    } else {
      return std::nullopt;
    }
    // Data sub-blocks, up to an empty one.
    while (at < b.size() && b[at] != 0) at += 1 + std::uint8_t(b[at]);
    ++at;
  }
  // Data that ends without the end block still gives the largest size seen so far.
  return size;
}

std::optional<PictureSize> pnm_size(std::string_view b) {
  std::uint32_t values[2] = {};
  size_t at = 2;
  for (std::uint32_t& v : values) {
    for (;;) {  // white space and comments
      if (at >= b.size()) return std::nullopt;
      if (b[at] == '#') {
        while (at < b.size() && b[at] != '\n') ++at;
      } else if (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n') {
        ++at;
      } else {
        break;
      }
    }
    size_t digits = 0;
    for (; at < b.size() && b[at] >= '0' && b[at] <= '9'; ++at, ++digits) {
      // Nine digits reach 999999999, which fits 32 bits; a tenth could overflow, so it is refused.
      if (digits >= 9) return std::nullopt;
      v = v * 10 + static_cast<std::uint32_t>(b[at] - '0');
    }
    if (digits == 0) return std::nullopt;
  }
  return PictureSize{values[0], values[1], "PNM"};
}

// Whether every chunk of a PNG lies within the file, up to its end chunk. The PNG decoder reads
// on past the end of a truncated file without noticing, and loops there for ever.
bool png_chunks_complete(std::string_view b) {
  size_t at = 8;
  while (at + 12 <= b.size()) {
    const std::uint32_t length = be32(b, at);
    // Twelve bytes are the chunk's length, type and checksum. The loop's condition keeps the
    // subtraction from wrapping, and adding to the length instead could overflow. In a file of 100
    // bytes, a chunk at 33 may hold up to 55.
    if (length > 0x7FFFFFFFu || length > b.size() - at - 12) return false;
    if (b.substr(at + 4, 4) == "IEND") return true;
    at += 12 + static_cast<size_t>(length);
  }
  return false;
}

}  // namespace

std::optional<PictureSize> picture_size(std::string_view b) {
  // substr() cuts itself short at the end of the data, so a file shorter than the magic simply
  // does not match.
  auto starts = [&](std::string_view magic) { return b.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) {
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return PictureSize{be32(b, 16), be32(b, 20), "PNG"};
  }
  if (starts("\xFF\xD8")) return jpeg_size(b);
  if (starts("GIF87a") || starts("GIF89a")) return gif_size(b);
  if (starts("BM")) {
    if (b.size() < 26) return std::nullopt;
    // A header of 12 bytes is the old kind, with 16-bit sides.
    if (le32(b, 14) == 12) return PictureSize{le16(b, 18), le16(b, 20), "BMP"};
    // A negative height marks rows stored from the top down. It is negated as unsigned, so -480
    // gives 480 and even the lowest 32-bit value does not overflow.
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    return PictureSize{
        le32(b, 18),
        height < 0 ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height),
        "BMP"};
  }
  // The furthest read below is the three bytes at 27, hence 30.
  if (starts("RIFF") && b.size() >= 30 && b.substr(8, 4) == "WEBP") {
    const std::string_view chunk = b.substr(12, 4);
    // The sides take 14 bits each; the two bits above them are a scaling hint.
    if (chunk == "VP8 ") return PictureSize{le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF, "WebP"};
    if (chunk == "VP8L") {
      // Both sides are stored less one, packed in 14 bits each after the signature byte: bits of 0
      // mean 1 x 1.
      const std::uint32_t bits = le32(b, 21);
      return PictureSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1, "WebP"};
    }
    if (chunk == "VP8X") return PictureSize{le24(b, 24) + 1, le24(b, 27) + 1, "WebP"};
    return std::nullopt;
  }
  if (starts("qoif")) {
    if (b.size() < 14) return std::nullopt;
    return PictureSize{be32(b, 4), be32(b, 8), "QOI"};
  }
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6') return pnm_size(b);
  return std::nullopt;
}

std::unique_ptr<DesktopPicture> load_picture_file(const std::string& name,
                                                  const std::string& file) {
  if (file.empty()) throw engine::LoadError("the picture names no file");
  std::string error;
  const auto bytes = engine::read_whole_file(file, engine::kPictureFileLimit, error);
  if (!bytes) throw engine::LoadError(file + ": cannot read the picture (" + error + ")");
  return load_picture_bytes(name, file, *bytes);
}

std::unique_ptr<DesktopPicture> load_picture_bytes(const std::string& name, const std::string& file,
                                                   std::string_view bytes) {
  // The size is checked from the header, before a decoder allocates anything for it.
  const auto size = picture_size(bytes);
  if (!size) {
    throw engine::LoadError(file +
                            ": not a picture the viewer reads (PNG, JPEG, GIF, BMP, WebP, QOI "
                            "or PNM, with its size in the header)");
  }
  // The area is a limit of its own: 8192 x 8192 is exactly 64 Mpixel and passes, while 16384 x
  // 16384 has allowed sides but four times too many pixels.
  if (size->width == 0 || size->height == 0 || size->width > kMaxPictureSide ||
      size->height > kMaxPictureSide ||
      std::uint64_t(size->width) * size->height > kMaxPicturePixels) {
    throw engine::LoadError(file + ": a " + size->format + " picture of " +
                            std::to_string(size->width) + " x " + std::to_string(size->height) +
                            " (at most " + std::to_string(kMaxPictureSide) +
                            " a side and 64 Mpixel)");
  }
  if (size->format == std::string_view("PNG") && !png_chunks_complete(bytes)) {
    throw engine::LoadError(file +
                            ": a PNG picture cut short or damaged (a chunk runs past the "
                            "end of the file)");
  }
  // SDL reads the caller's bytes in place, so they must last until the decoder is done. The 1
  // below has IMG_Load_RW close rw, on failure too.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SurfacePtr loaded(rw ? IMG_Load_RW(rw, 1) : nullptr);
  if (loaded == nullptr) {
    throw engine::LoadError(file + ": cannot read the picture (" + IMG_GetError() + ")");
  }
  // A decoder that disagrees with its header (a GIF frame past the screen) is held to it too.
  if (static_cast<std::uint32_t>(loaded->w) > kMaxPictureSide ||
      static_cast<std::uint32_t>(loaded->h) > kMaxPictureSide) {
    throw engine::LoadError(file + ": the picture is larger than its header says");
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (rgba == nullptr) throw engine::LoadError(file + ": cannot convert the picture");
  return std::make_unique<DesktopPicture>(name, std::move(rgba));
}

}  // namespace mav::desktop
