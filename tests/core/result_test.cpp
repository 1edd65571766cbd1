// A failure keeps the errno of the call that failed, even when later calls change errno.
#include "base/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

Result<int> open_read_only(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return FailWithErrno("cannot open " + path);
    return fd;
}

TEST(ResultTest, AFailureKeepsTheSystemErrorOfTheCallThatFailed)
{
    Result<int> r = open_read_only("/nonexistent/zarn-result-test");
    errno = EINTR;   // what runs after the failed call must not change what it says
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().system_error, ENOENT);
    EXPECT_EQ(r.failure().Text(), "cannot open /nonexistent/zarn-result-test\n" +
                                      std::string(std::strerror(ENOENT)));

    Result<int> fine = open_read_only("/dev/null");
    ASSERT_TRUE(fine);
    EXPECT_GE(fine.value(), 0);
    ::close(fine.value());
}

TEST(ResultTest, AFailureOfTheDataHasNoSystemLine)
{
    errno = ENOENT;   // a stale errno is not the cause of a data failure
    Result<void> r = Fail("header: no BSB/ record");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure().system_error, 0);
    EXPECT_EQ(r.failure().Text(), "header: no BSB/ record");
    EXPECT_TRUE(Result<void>());
}

}  // namespace
