// File > Export Results: the list's rows written as CSV or JSON Lines, read
// back by real parsers.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/export_escape.h"
#include "engine/utf8_text.h"
#include "results/result_list_view.h"
#include "results/result_model.h"
#include "search_ui_support.h"
#include "texts/text_ids.h"

namespace sorvane::testing {
namespace {

// Rows whose texts hold what CSV and JSON must escape: separators, quotes,
// line breaks, bytes that are no UTF-8, and letters outside ASCII.
std::vector<ResultRow> TrickyRows() {
    const auto row = [](std::string file, std::string directory, std::string size,
                        std::string attribute, std::string type, std::string modified,
                        std::string created) {
        ResultRow r;
        r.file = std::move(file);
        r.directory = std::move(directory);
        r.size = std::move(size);
        r.attribute = std::move(attribute);
        r.type = std::move(type);
        r.dateModified = std::move(modified);
        r.dateCreated = std::move(created);
        return r;
    };
    return {
        row("plain.txt", "/data/", "1 KB", " ", "TXT", "2026/01/02 - 03:04:05", ""),
        row("say \"hi\", then\nbye.txt", "/data/odd, \"folder\"/", "1.024 KB", "H", "TXT",
            "02.01.2026 - 03:04:05", "01.01.2026 - 00:00:00"),
        row("\xff\xfe.bin", "/data/", "3 KB", "R", "BIN", "2026/01/02 - 03:04:05", ""),
        row("日本語", "/データ/", "", "D", "", "2026/01/02 - 03:04:05", "2025/12/31 - 23:59:59"),
    };
}

std::vector<std::string> FieldsOf(const ResultRow& row) {
    std::vector<std::string> fields{row.FullPath()};
    for (int column = 0; column < kColumnCount; ++column)
        fields.push_back(row.Text(column));
    return fields;
}

std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The records of a CSV file as Python's csv module reads them (strict), each
// field's bytes as they were; nothing when there is no python3.
std::optional<std::vector<std::vector<std::string>>> ReadWithPython(const TempTree& tree,
                                                                    const std::string& csv) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    const std::string script = tree.Path("read_csv.py");
    std::ofstream(script) << "import csv, sys\n"
                             "out = sys.stdout.buffer\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8',\n"
                             "          errors='surrogateescape') as f:\n"
                             "    for record in csv.reader(f, strict=True):\n"
                             "        for field in record:\n"
                             "            out.write(field.encode('utf-8', 'surrogateescape'))\n"
                             "            out.write(b'\\0')\n"
                             "        out.write(b'\\x1e')\n";
    QProcess process;
    process.start(python, {QString::fromStdString(script), QString::fromStdString(csv)});
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        ADD_FAILURE() << "python's csv module refused the file: "
                      << process.readAllStandardError().toStdString();
        return std::vector<std::vector<std::string>>{};
    }
    const std::string out = process.readAllStandardOutput().toStdString();
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\x1e', start)) != std::string::npos; start = end + 1) {
        std::vector<std::string> record;
        const std::string text = out.substr(start, end - start);
        for (std::size_t from = 0, zero; (zero = text.find('\0', from)) != std::string::npos;
             from = zero + 1)
            record.push_back(text.substr(from, zero - from));
        records.push_back(std::move(record));
    }
    return records;
}

// A JSON text member back as its bytes: a text, or {"bytes": base64} for
// bytes that are no UTF-8.
std::string BytesOf(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return value.get<std::string>();
    return "base64:" + value.at("bytes").get<std::string>();
}

class ExportResultsTest : public SearchWindowTest {
protected:
    QAction& ExportCommand() {
        return *Window().findChild<QAction*>(QString::number(ids::kCmdExportResults));
    }
    // The rows put in the list as a search would, and the counters refreshed.
    void ShowRows(const std::vector<ResultRow>& rows) {
        Window().Results().AppendRows(rows);
        Window().RefreshCounters();
    }
    // A Ctrl+click on row `row`, as a user adds it to the selection.
    void CtrlClickRow(int row) {
        ResultListView& list = Window().ResultList();
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
    // Exports through the menu item to `name` in the test's folder as file
    // type `type`; returns the file's path.
    std::string Export(const std::string& name, int type) {
        m_services.saveFileChoice = m_tree.Path(name);
        m_services.saveFileType = type;
        ExportCommand().trigger();
        return *m_services.saveFileChoice;
    }
};

// The item stands after Save Settings, and is usable only while there are
// rows to write and no search adds to them.
TEST_F(ExportResultsTest, ItemFollowsSaveSettingsAndIsUsableOnlyWithRowsAndNoRun) {
    QMenu* file = Window().menuBar()->actions().at(0)->menu();
    QStringList items;
    for (const QAction* action : file->actions())
        items << action->objectName();
    EXPECT_EQ(items.mid(0, 3), (QStringList{QString::number(ids::kCmdLoadSettings),
                                            QString::number(ids::kCmdSaveSettings),
                                            QString::number(ids::kCmdExportResults)}));
    EXPECT_EQ(WithoutMnemonic(ExportCommand().text()), Text("English", ids::kTextExportResults));
    EXPECT_FALSE(ExportCommand().isEnabled()) << "an empty list";
    ExportCommand().trigger();
    EXPECT_TRUE(m_services.saveFileTypes.empty()) << "no dialog for nothing to write";

    m_script.useRealWalk = false;
    m_script.rows = 2;
    m_script.holdUntilStopped = true;
    Search(QStringLiteral("*"), QString::fromStdString(m_tree.Root()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Results().rowCount() == 2; }));
    EXPECT_TRUE(Running());
    EXPECT_FALSE(ExportCommand().isEnabled()) << "while a search runs";
    Window().Search().Stop();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(ExportCommand().isEnabled()) << "rows and no search";

    Find<QPushButton>(Window(), ids::kClearResultsButton)->click();
    EXPECT_FALSE(ExportCommand().isEnabled()) << "the list emptied by R";
}

// Every row, in list order, with a header of the titles in the language of
// the window, as Python's csv module reads the file back.
TEST_F(ExportResultsTest, CsvOfEveryRowReadsBackWithPythonsCsvModuleInTheWindowsLanguage) {
    Window().findChild<QAction*>(QString::number(ids::kCmdGerman))->trigger();
    const std::vector<ResultRow> rows = TrickyRows();
    ShowRows(rows);
    CtrlClickRow(2);  // one selected row: still every row
    const std::string path = Export("results.csv", 0);
    EXPECT_EQ(m_services.saveFileTypes.back(),
              (QStringList{QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON Lines (*.jsonl)")}));
    EXPECT_TRUE(m_services.messages.empty());
    const std::string content = Content(path);
    EXPECT_EQ(content.rfind("\"Pfad\",\"Datei\",\"Verzeichnis\",\"Größe\",", 0), 0u) << content;

    const auto records = ReadWithPython(m_tree, path);
    if (!records)
        GTEST_SKIP() << "no python3 here";
    std::vector<std::vector<std::string>> expected{{"Pfad", "Datei", "Verzeichnis", "Größe",
                                                    "Attribute", "Dateityp", "Geändert am",
                                                    "Erstellt am"}};
    for (const ResultRow& row : rows)
        expected.push_back(FieldsOf(row));
    EXPECT_EQ(*records, expected);
}

// Two or more selected rows are exported alone, in the list's order whatever
// the order of the clicks; each line one JSON object of the eight members.
TEST_F(ExportResultsTest, JsonLinesOfTheSelectedRowsInListOrder) {
    const std::vector<ResultRow> rows = TrickyRows();
    ShowRows(rows);
    CtrlClickRow(3);
    CtrlClickRow(1);
    CtrlClickRow(2);
    const std::string content = Content(Export("chosen.jsonl", 1));
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << content;
    const char* keys[] = {"path",       "file", "directory", "size",
                          "attributes", "type", "modified",  "created"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto object = nlohmann::ordered_json::parse(lines[i]);
        std::vector<std::string> seenKeys;
        std::vector<std::string> values;
        for (const auto& member : object.items()) {
            seenKeys.push_back(member.key());
            values.push_back(BytesOf(member.value()));
        }
        EXPECT_EQ(seenKeys, std::vector<std::string>(std::begin(keys), std::end(keys)));
        std::vector<std::string> expected = FieldsOf(rows[i + 1]);
        for (std::string& text : expected)
            if (!IsValidUtf8(text))
                text = "base64:" + Base64(text);
        EXPECT_EQ(values, expected) << lines[i];
    }
}

// A file that cannot be written is said with the system's reason, and an
// existing file stays whole; a cancelled dialog writes nothing.
TEST_F(ExportResultsTest, FailureShowsTheSystemsReasonAndCancelWritesNothing) {
    ShowRows(TrickyRows());
    Export("missing/results.csv", 0);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].kind, PlatformServices::MessageKind::Error);
    EXPECT_TRUE(m_services.messages[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOENT))))
        << m_services.messages[0].text.toStdString();
    EXPECT_TRUE(m_services.messages[0].text.contains(QStringLiteral("missing/results.csv")));

    m_tree.Folder("taken.csv");
    Export("taken.csv", 0);
    EXPECT_EQ(m_services.messages.size(), 2u) << "a folder of that name stays a folder";
    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Path("taken.csv")));

    m_services.saveFileChoice.reset();
    ExportCommand().trigger();
    EXPECT_EQ(m_services.saveFileTypes.size(), 3u);
    EXPECT_EQ(m_services.messages.size(), 2u);
}

}  // namespace
}  // namespace sorvane::testing
