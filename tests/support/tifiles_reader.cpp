// The independent reader: libtifiles, the TI link library, reads every variable file the tests write.
// The library's headers are C and use the C keyword `restrict`.
#define restrict __restrict
#include <tifiles.h>
#undef restrict

#include "tests/support/tifiles_reader.h"

#include <gtest/gtest.h>

#include "tests/support/documents.h"

namespace {

struct TifilesLibrary {
  TifilesLibrary() { tifiles_library_init(); }
  ~TifilesLibrary() { tifiles_library_exit(); }
};

}  // namespace

void ExpectReadableByTifiles(const std::string& path, const std::string& name, const std::string& data) {
  static TifilesLibrary library;
  SCOPED_TRACE("libtifiles reading " + path);
  EXPECT_EQ(tifiles_file_get_model(path.c_str()), CALC_TI86);
  EXPECT_TRUE(tifiles_file_is_single(path.c_str()));
  FileContent* content = tifiles_content_create_regular(CALC_TI86);
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(tifiles_file_read_regular(path.c_str(), content), 0);
  EXPECT_STREQ(content->comment, "Slink.97 Levelfile made using Tunnelix0.53");
  ASSERT_EQ(content->num_entries, 1u);
  const VarEntry* var = content->entries[0];
  EXPECT_EQ(var->type, 0x0C);  // a string
  EXPECT_EQ(std::string(var->name), name);
  // The variable's data is the string's own 16-bit length, then its characters.
  ASSERT_EQ(var->size, data.size() + 2);
  std::string got(reinterpret_cast<const char*>(var->data), var->size);
  EXPECT_EQ(uint8_t(got[0]) | uint8_t(got[1]) << 8, int(data.size()));
  EXPECT_EQ(got.substr(2), data);

  // libtifiles sums the name by its real length; the file's checksum covers all eight name bytes
  // with their 0x00 padding, so it is checked here against our own sum of the variable entry.
  uint16_t sum = 0;
  std::string size = Bytes({int(var->size & 0xFF), int(var->size >> 8)});
  std::string entry = Bytes({12, 0}) + size + Bytes({0x0C, 8});
  entry += name.substr(0, 8) + std::string(8 - std::min<size_t>(name.size(), 8), '\0');
  entry += size + got;
  for (unsigned char c : entry) sum = uint16_t(sum + c);
  EXPECT_EQ(content->stored_checksum, sum);
  if (name.size() == 8) {
    EXPECT_EQ(content->checksum, sum);
  }
  tifiles_content_delete_regular(content);
}
