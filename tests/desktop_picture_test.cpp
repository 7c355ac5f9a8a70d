/*
 * Checks which picture files load_picture_file accepts and which it refuses with a LoadError. One
 * small real PNG is written and read back, and variants of it join headers built by hand from the
 * byte-order helpers. Each case goes to a temporary directory and is loaded from there, so the
 * outcome and the error text are judged as a caller would get them. A second group covers what is
 * refused for its kind or length on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/desktop/picture.h"
#include "demo/media_writer.h"
#include "engine/backend.h"
#include "support/desktop/test_media.h"

namespace mav::desktop {
namespace {

// A file that cannot be opened gives an empty string, on which substr(24) in png_claiming would
// throw.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The casts keep the low byte of each shift, and the braces keep zero bytes: 27000 (0x6978)
// becomes 00 00 69 78.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string be16(std::uint32_t v) { return {char(v >> 8), char(v)}; }
std::string le16(std::uint32_t v) { return {char(v), char(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v) + le16(v >> 16); }

// A real PNG whose header claims another size (its checksum no longer matches: the size must be
// refused before anything reads further).
std::string png_claiming(const std::string& real, std::uint32_t w, std::uint32_t h) {
  // Width and height are bytes 16 to 23, after the 8-byte signature and the IHDR chunk's length
  // and type.
  return real.substr(0, 16) + be32(w) + be32(h) + real.substr(24);
}

TEST(DesktopPicture, ASizeBeyondTheLimitsIsRefusedFromTheHeader) {
  test::TempDir dir;
  const std::string small = dir.file("small.png");
  demo::write_png(small, 8, 4, std::vector<std::uint8_t>(8 * 4 * 4, 200));
  const std::string png = read_all(small);
  // The screen is 1 x 1 and only the frame claims 30000 a side, so the expected message must come
  // from the frame. Literals holding zero bytes need their explicit lengths, or they would end at
  // the first zero.
  const std::string gif_frame = "GIF89a" + le16(1) + le16(1) + std::string("\0\0\0", 3) + "," +
                                le16(0) + le16(0) + le16(30000) + le16(30000) +
                                std::string("\0\x02\x02\x4c\x01\0;", 7);
  struct Case {
    const char* file;
    std::string bytes;
    const char* error;  // "" for a picture that loads
  };
  // 16384 x 4097 is one row over 64 x 1024 x 1024 pixels. WebP stores each side less one, so ff 3f
  // 00 (16383) means 16384.
  const Case cases[] = {
      {"small.png", png, ""},
      {"huge.png", png_claiming(png, 27000, 27000), "PNG picture of 27000 x 27000"},
      // 74 bytes that once made the viewer take 2.8 GB.
      {"header.png", png_claiming(png, 20000, 35000).substr(0, 74), "20000 x 35000"},
      {"wide.png", png_claiming(png, 16385, 1), "16385 x 1"},
      {"many.png", png_claiming(png, 16384, 4097), "64 Mpixel"},
      {"empty.png", png_claiming(png, 0, 10), "0 x 10"},
      // A JFIF segment, then the frame header: 8 bits, 20000 lines of 20000, 3 components.
      {"huge.jpg",
       std::string("\xFF\xD8\xFF\xE0", 4) + be16(16) + std::string("JFIF\0\x01\x01\0", 8) +
           be16(1) + be16(1) + be16(0) + std::string("\xFF\xC0", 2) + be16(17) + "\x08" +
           be16(20000) + be16(20000) + std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10),
       "JPEG picture of 20000 x 20000"},
      {"frame.gif", gif_frame, "GIF picture of 30000 x 30000"},
      {"huge.bmp", "BM" + std::string(12, '\0') + le32(40) + le32(17000) + le32(10),
       "BMP picture of 17000 x 10"},
      {"huge.webp",
       "RIFF" + le32(30) + "WEBPVP8X" + le32(10) + std::string(4, '\0') +
           std::string("\xff\x3f\0\xff\x3f\0", 6),
       "WebP picture of 16384 x 16384"},
      {"notes.png", "these are not pixels", "not a picture the viewer reads"},
      // The PNG decoder reads on past the end of a cut file and never returns.
      {"cut.png", png.substr(0, png.size() - 20), "PNG picture cut short or damaged"},
      {"long-chunk.png", png.substr(0, 33) + be32(0x90009) + "pHYs" + png.substr(41),
       "PNG picture cut short or damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.file(c.file);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the load.
    std::ofstream(path, std::ios::binary) << c.bytes;
    try {
      auto picture = load_picture_file("p", path);
      EXPECT_STREQ(c.error, "") << "loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      // Needed because find("") succeeds at once: without it, a refused small.png would pass.
      EXPECT_NE(c.error[0], '\0') << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(DesktopPicture, WhatIsNotASmallRegularFileIsNotRead) {
  test::TempDir dir;
  // Opening a FIFO for reading normally blocks until a writer comes, so its kind must be checked
  // first.
  ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
  std::ofstream(dir.file("big.png"));
  // 65 MiB of zeros, so the length must be refused before the format.
  std::filesystem::resize_file(dir.file("big.png"), 65u << 20);
  for (const auto& [name, error] :
       {std::pair<std::string, std::string>{"fifo.png", "not a regular file"},
        {"big.png", "larger than 64 MB"}}) {
    SCOPED_TRACE(name);
    try {
      load_picture_file("p", dir.file(name));
      ADD_FAILURE() << "loaded";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mav::desktop
