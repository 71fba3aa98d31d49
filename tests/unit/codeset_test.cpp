/*
 * Checks which codeset names is_gbk_codeset accepts, including lower case and near misses such as
 * GB and GBKX.
 */
#include "console/backend.h"

#include <gtest/gtest.h>

TEST(Codeset, GbkFamilyIsRecognised)
{
    for (const char* gbk : {"GBK", "gbk", "GB2312", "GB18030", "CP936", "cp936"})
        EXPECT_TRUE(is_gbk_codeset(gbk)) << gbk;
    for (const char* other : {"UTF-8", "ANSI_X3.4-1968", "BIG5", "GB", "GBKX", ""})
        EXPECT_FALSE(is_gbk_codeset(other)) << other;
}
