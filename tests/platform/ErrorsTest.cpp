#include "platform/Errors.h"

#include "platform/Cp932.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

// The common reasons a file cannot be written are told in Japanese only, each in its own words.
TEST(SystemErrorText, CommonReasonsAreDistinctJapaneseSentences)
{
    const int common[] = {ENOSPC,
                          EDQUOT,
                          EACCES,
                          EPERM,
                          EROFS,
                          EISDIR,
                          ENOENT,
                          ENOTDIR,
                          ENAMETOOLONG,
                          EFBIG,
                          EIO,
                          EMFILE,
                          ELOOP};
    std::set<QString> seen;
    for (const int error : common) {
        const QString text = platform::toQt(platform::systemErrorText(error));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.endsWith(u'。'));
        EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]"))) << "no English";
        EXPECT_TRUE(seen.insert(text).second) << "the same words as another reason";
    }
    // Any other error still gets a Japanese sentence, with the system's number.
    EXPECT_EQ(platform::toQt(platform::systemErrorText(EXDEV)).toStdString(),
              "システムエラーが発生しました (エラー番号 " + std::to_string(EXDEV) + ")。");
}
