// The Japanese version of every numbered text (UTF-8).

#include "texts/text_ids.h"
#include "texts/text_table.h"

namespace sorvane {

namespace {

using namespace ids;

// Holds the Japanese wording for the shared text numbers, sorted by id, and JapaneseTexts() passes
// it on as a view. Word order differs from English, so markers move within the sentence:
// kTextNotSearched is "%d not searched" there but has "%d" between two words here. Long texts are
// split into literals that join with nothing between them, which suits Japanese: the two parts
// around ";" in kTextStartFolderUnusable form 「;」. That message also quotes the label of
// kTextSearchIn, サーチ･パス, with its half-width middle dot, so both rows must change together.
constexpr NumberedText kJapanese[] = {
    {kTextAbout, "Sorvaneについて"},
    {kTextBrowse, "参照"},
    {kTextCancel, "キャンセル"},
    {kTextClearHistory, "歴史を削除"},
    {kTextCopy, "コピー"},
    {kTextToday, "今日"},
    {kTextDelete, "削除"},
    {kTextNoResults, "検索結果はありませんでした。"},
    {kTextExamplesMessage,
     "例解\n\nサーチ\n\nOR: ファイル1;ファイル2;ファイル3\nAND: "
     "ファイル1:ファイル2:ファイル3\n\nサーチ･パス\n\nAND: /home;/media/usb;/srv"},
    {kTextExamples, "例解"},
    {kTextExit, "終了"},
    {kTextMenuFile, "ファイル"},
    {kTextFrom, "から"},
    {kTextMenuHelp, "ヘルプ"},
    {kTextFound, "見つかりました"},
    {kTextLoadSettings, "設定を開く"},
    {kTextMatchCase, "大文字と小文字を区別する"},
    {kTextNotInSubdirectory, "サブ･ディレクトリーを検索しない"},
    {kTextOpen, "開く"},
    {kTextMenuOptions, "オプション"},
    {kTextProperties, "プロパティ"},
    {kTextReady, "コマンド"},
    {kTextSaveSettings, "設定を保存"},
    {kTextSearchButton, "検索"},
    {kTextSearchFor, "サーチ"},
    {kTextSearchForDate, "日付を検索"},
    {kTextSearchForFolders, "フォルダを検索"},
    {kTextSearchForSize, "サイズを検索"},
    {kTextSearchIn, "サーチ･パス"},
    {kTextSearchContent, "内容を分析"},
    {kTextSearchInProgress, "検索してます。"},
    {kTextColumnAttributes, "アトリビュート"},
    {kTextColumnDateCreated, "作成日時"},
    {kTextColumnDirectory, "ディレクトリ"},
    {kTextColumnFile, "ファイル"},
    {kTextColumnDateModified, "更新日時"},
    {kTextColumnSize, "サイズ"},
    {kTextColumnType, "種類"},
    {kTextSearchOnlyFolders, "フォルダのみを検索"},
    {kTextSearchOnlyTitle, "タイトルだけ検索"},
    {kTextSelected, "選択した"},
    {kTextOpenFolder, "フォルダを表示"},
    {kTextSearched, "検索した"},
    {kTextTabDateSize, "月日・サイズ"},
    {kTextTabSearch, "検索"},
    {kTextTo, "まで"},
    {kTextExecuteFiles, "%dファイルを実行しますか?"},
    {kTextNotSearched, "未検索 %d 件"},
    {kTextStartFolderMissing, "このフォルダは存在しません:"},
    {kTextStartFolderUnusable,
     "このフォルダのパスは「;"
     "」を含むか、空白で始まるか終わるため、「サーチ･パス」に入れられません:"},
    {kTextStartFileUnreadable, "この検索ファイルを読み込めません:"},
    {kTextStartNotSearchFile, "これはフォルダでも検索ファイル (.qvr) でもありません:"},
    {kTextNotSearchFile, "このファイルは検索ファイルではありません:"},
    {kTextTrashOne, "「%1」をゴミ箱に移動しますか?"},
    {kTextTrashMany, "%1 個の項目をゴミ箱に移動しますか?"},
    {kTextDeleteOne, "「%1」を完全に削除しますか? 元に戻すことはできません。"},
    {kTextDeleteMany, "%1 個の項目を完全に削除しますか? 元に戻すことはできません。"},
    {kTextSettingsCopyKept,
     "設定ファイルが壊れていたため、設定をリセットしました。元のファイルは次の名前で保存されていま"
     "す:\n%1"},
    {kTextSettingsNotKept,
     "設定ファイルが壊れているため、設定をリセットしました。ファイルを退避できなかったため、そのま"
     "ま残し、設定の変更は保存されません:\n%1"},
    {kTextSettingsNotSaved, "設定を保存できませんでした:\n%1\n\n%2"},
    {kTextExportResults, "結果をエクスポート…"},
    {kTextExportPath, "パス"},
    {kTextAppendLocationTip, "検索場所にフォルダを追加"},
    {kTextClearResultsTip, "検索結果をクリア"},
    {kTextStatusLineName, "ステータス"},
    {kTextResultListName, "検索結果"},
    {kTextSizeUnitName, "単位"},
    {kTextSortBy, "並べ替え"},
    {kTextPatterns, "パターン"},
    {kTextPatternTerms, "語句"},
    {kTextPatternWildcards, "ワイルドカード"},
    {kTextPatternRegularExpression, "正規表現"},
    {kTextPatternUnusable, "「%1」のテキストはパターンとして使用できません:\n%2"},
    {kTextContentForm, "検索対象"},
    {kTextContentFormText, "この文字列"},
    {kTextContentFormAllWords, "すべての語句"},
    {kTextContentFormExpression, "正規表現"},
    {kTextContentEncoding, "文字コード"},
    {kTextContentEncodingLatin1, "Latin-1 バイト"},
    {kTextContentEncodingUtf8, "UTF-8"},
    {kTextContentEncodingAny, "自動"},
    {kTextSearchInDocuments, "文書とアーカイブの中も検索する"},
    {kTextPropertiesPermissions, "アクセス権"},
    {kTextOpenerNotUnderstood, "デスクトップのオープナーが要求を理解できませんでした。"},
    {kTextOpenerEntryMissing, "項目が存在しないか、アクセスできません。"},
    {kTextOpenerNoProgram, "この種類の項目を開くプログラムが設定されていません。"},
    {kTextOpenerProgramFailed, "この項目のプログラムを起動できませんでした。"},
    {kTextOpenerExitCode, "デスクトップのオープナーが失敗しました (終了コード %1)。"},
    {kTextOpenerStopped, "デスクトップのオープナーが停止されました (シグナル %1)。"},
    {kTextOpenerNotStarted, "デスクトップのオープナー %1 を起動できませんでした: %2"},
};

}  // namespace

// Gives the same kind of view as the functions for the other two languages, so one lookup by id
// can work on whichever table is chosen. The caller gets const rows and cannot alter a text
// through the span, and it has nothing to free, since the span owns neither the rows nor the
// characters.
std::span<const NumberedText> JapaneseTexts() {
    // The byte length of a text says little about its width on screen: "参照" is two characters but
    // six bytes in UTF-8. Code that measures or shortens a text has to decode it first.
    return kJapanese;
}

}  // namespace sorvane
