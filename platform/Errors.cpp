/*
 * Turns failures into what the user sees: showErrorMessage hands a CP932 text to the dialog
 * provider in force, which tests can replace, and systemErrorText gives a fixed CP932 sentence for
 * each errno value it knows.
 */
#include "platform/Errors.h"

#include "platform/Cp932.h"
#include "platform/Dialogs.h"

#include <QApplication>

#include <cerrno>

namespace platform {

void showErrorMessage(const std::string &message)
{
    // QApplication::activeWindow() is nullptr when none of the program's windows is active, so the
    // display then has no owner window.
    dialogs().showError(QApplication::activeWindow(), message);
}

std::string systemErrorText(int error)
{
    // EBUSY and ETXTBSY share one sentence, as do EMFILE and ENFILE.
    switch (error) {
    case ENOSPC:
        return "ディスクの空き容量が足りません。"_sj;
    case EDQUOT:
        return "ディスクの使用量が割り当て (クォータ) を超えています。"_sj;
    case EACCES:
        return "アクセスする権限がありません。"_sj;
    case EPERM:
        return "この操作は許可されていません。"_sj;
    case EROFS:
        return "読み取り専用のファイルシステムです。"_sj;
    case EISDIR:
        return "ファイルではなくフォルダです。"_sj;
    case ENOENT:
        return "ファイルまたはフォルダが見つかりません。"_sj;
    case ENOTDIR:
        return "パスの途中にフォルダではないファイルがあります。"_sj;
    case ENAMETOOLONG:
        return "ファイル名またはパスが長すぎます。"_sj;
    case ELOOP:
        return "シンボリックリンクが多すぎるか、循環しています。"_sj;
    case EFBIG:
        return "ファイルが大きすぎます。"_sj;
    case EEXIST:
        return "同じ名前のファイルがすでにあります。"_sj;
    case EBUSY:
    case ETXTBSY:
        return "ファイルが使用中です。"_sj;
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます。"_sj;
    case ENOMEM:
        return "メモリが足りません。"_sj;
    case EIO:
        return "ディスクの読み書きでエラーが発生しました。"_sj;
    default:
        // Any other number is written in decimal into a general sentence, so the user can still
        // report which error it was.
        return "システムエラーが発生しました (エラー番号 "_sj + std::to_string(error) + ")。"_sj;
    }
}

} // namespace platform
