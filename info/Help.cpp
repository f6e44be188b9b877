/*
 * Builds the help window, a fixed-size dialog whose memo shows the built-in help text. The memo
 * gets a background of its own, the dialog gets the shared UI font, and the window is centred on
 * the screen. The text is a UTF-8 raw string literal that helpText converts afresh on each call,
 * so it can be had without building a window.
 */
#include "info/Help.h"

#include "platform/Colors.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/Screen.h"

namespace info {

namespace {

// Broken by hand to the window's width: continuation lines start with two blanks or with
// an ideographic space.
constexpr const char kHelpText[] = R"(
【概要】
Quorva は、Java のプログラムを書いて、編集し、コンパイル
して実行するまでを一つのウィンドウで行えるエディタです。
ふつうはウィンドウで編集し、コマンドプロンプトでコンパ
イルと実行をするので、両者を何度も行き来します。
Quorva なら、そのすべてをウィンドウから操作できます。

コマンドの検索パスを設定する必要はありません。Quorva は
起動したときに Java 2 SDK を自分で探します（$JAVA_HOME、
PATH にある javac、/usr/lib/jvm のいちばん新しい JDK の
順）。見つけた SDK の bin のパスはステータスバーに出ます。
SDK をインストールして Quorva を起動すれば、すぐにプロ
グラミングを始められます。


【なぜコンソールアプリなのか？】
ソースコードを書いて作る開発は、ビジュアルな RAD ツール
ほど手軽ではありません。それでも Java の基本を学ぶなら、
一度は経験しておく価値があります。

       ●処理速度を重視する開発
       ●コンパクトな設計
       ●Java の基本的な学習

こうした用途に、ぜひ Quorva をお役立てください。


【Quorva 独特の機能】
■コードペイン ： 最初のページにメインのソースを
　書きます（コンパイル時に自動で保存）。ほかのペー
　ジは自動保存されず、それ以外のコードの編集用です。
■コンパイルペイン ： コンパイルの結果を表示します。
　エラーメッセージをダブルクリックすると、コード
　ペインのエラーの行が強調表示されます。
■入力中のエラー ： 入力の手を止めると、コンパイルしな
　くても、エラーの語に波線と印が付き、ステータスバーに
　件数が出ます。印にマウスを乗せると説明が出ます。表示
　メニューの「入力中にエラーを表示」で切り替えます。
■印刷 ： 選択範囲があるときは、その部分だけを印刷します。
■コンパイル ： ソースファイルを、選んだプログラム
　タイプとしてコンパイルします。
■実行 ： コンパイルしてから、できたクラスファイル
　（アプレットなら HTML ファイル）を実行します。
■サンプルで確かめる ： Main.java なら、同じフォルダの
　Main.samples フォルダに入力 1.in と正しい出力 1.out、
　2.in と 2.out … の組を置きます。F8 でコンパイルし、
　入力ごとにプログラムを動かして出力を比べ、結果をコン
　パイルペインに出します。行末の空白、最後の改行、CR LF
　と LF の違いは比べません。入力と出力のファイルは Quorva
　で保存した Shift_JIS でも UTF-8 でもかまいません。プロ
　グラムとは UTF-8 でやりとりします（Java の既定はロケー
　ルの文字コードなので、UTF-8 を指定して動かします）。
　1 つの入力の制限時間（既定 2 秒）
　はツールメニューの「サンプルの制限時間」で変えられます。
■デバッグ実行 ： 行番号の左をクリックすると、その行に
　赤い丸（ブレークポイント）が付きます（Ctrl+F8 でも付け
　外しできます）。Shift+F9 で -g を付けてコンパイルし、
　端末で実行して、ブレークポイントの行で止めます。右側に
　変数（前に止まったときから変わった値は赤い太字）と呼び
　出し履歴が出ます。F5 で続行、F10 で 1 行進める（ステッ
　プオーバー）、F11 でメソッドの中へ（ステップイン）、
　Shift+F11 でメソッドを出るまで（ステップアウト）。止め
　るときは Ctrl+F2 です。捕まえられなかった例外は、投げら
　れた行で止まります。
■背景色 ： 白か紺を選べます。文字の色はそれぞれ黒
　と黄色になります。
■プログラムタイプ ： アプレットかアプリケーション
　かを選びます。新規作成で、そのひな形が入ります。
■環境設定 ： Java 2 SDK の bin のパスを設定します。
　起動時に見つけたものとは別の SDK を使うときに選びます。
　選んだパスは次の起動からも使われます。
■ファイルの関連付け ： 拡張子 .java のファイルを
　Quorva に関連付けます。
■関連付けの削除 ： ファイルの関連付けを解除します。
■対話ペイン ： 表示メニューの「対話ペイン」で、メッセ
　ージ欄の右に出ます（F12 でエディタと行き来します）。
　5 / 2 や "abc".length() のような式、文、宣言を入力して
　Enter を押すと、すぐに値と型が出ます。宣言した変数や
　メソッドは次の入力でも使えます。{ や ( が閉じていなけ
　れば次の行に続きます。↑↓で前の入力を呼び出せます。
　止まらない入力は Esc か停止（Ctrl+F2）で止めます。コン
　パイルすると、メインのソースのフォルダのクラスが使え
　るようになります（それまでの宣言は消えます）。


※注意
●Quorva を使うには Java 2 SDK のインストールが必要です。
●Quorva は現在の JDK に合わせて作られています。古い版の
  SDK では、コンパイルペインがうまく働かないことがあります。
●フォルダのパスに空白があっても、そのまま使えます。)";

} // namespace

THelpForm::THelpForm(QWidget *owner)
    : InfoWindow(owner)
{
    // setupUi comes first, because Memo1 and the other widgets exist only after it.
    setupUi(this);
    // The font name constant is UTF-8 and is converted to the platform's string type before
    // makeFont.
    setFont(platform::fonts::makeFont(platform::fromQt(QString::fromUtf8(platform::fonts::kPGothic)),
                                      -12));
    setFixedSize(428, 303);

    // The palette is copied from the memo and only its Base role, the text area's background, is
    // changed before it is set back. The memo's other colour roles therefore stay as the style
    // gave them.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, platform::colors::toQColor(13361919));
    Memo1->setPalette(palette);
    // setPlainText reads no markup, so the help text appears exactly as it is written in the
    // literal, with its blank lines and indents.
    Memo1->setPlainText(helpText());

    // Centring is done after the size is fixed, so it works from the final size.
    platform::centreOnScreen(*this);
}

QString THelpForm::helpText()
{
    // The literal has a line break right after its opening delimiter, so the text begins with an
    // empty line. Its bytes are read as UTF-8 here.
    return QString::fromUtf8(kHelpText);
}

} // namespace info
