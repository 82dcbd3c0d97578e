// Helpers of the report and print tests: a data directory with its REPORTS folder,
// templates written into it, and the text of the printed pages read back from a PDF file.
#pragma once

#include "CReportWriter.h"
#include "DataTestUtil.h"
#include "MergeRecords.h"
#include "SystemSettings.h"
#include "TestSupport.h"
#include "VpeEngine.h"

#include <QString>
#include <QStringList>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

// The text of each page of a PDF, read by poppler's pdftotext, in reading layout.
inline QStringList PdfPages(const std::filesystem::path& pdf)
{
    qvtest::ProcessResult r = qvtest::RunProcess({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Ligatures the PDF's fonts draw ("fi", "ffi") are read back as their letters.
    QStringList pages
        = QString::fromStdString(r.output).normalized(QString::NormalizationForm_KC).split('\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The document title a PDF carries, read by poppler's pdfinfo.
inline QString PdfTitle(const std::filesystem::path& pdf)
{
    qvtest::ProcessResult r = qvtest::RunProcess({"pdfinfo", pdf.string()});
    for (const QString& line : QString::fromStdString(r.output).split('\n'))
        if (line.startsWith("Title:"))
            return line.mid(6).trimmed();
    return {};
}

class PrintTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    void SetUp() override
    {
        std::filesystem::create_directories(env.dir / "REPORTS");
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        g_MergeRecords.Clear();
        g_ReportLayout = ReportLayout();
    }
    void TearDown() override
    {
        g_MergeRecords.Clear();
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
    }

    void WriteTemplate(const std::string& name, const std::string& text)
    {
        qvtest::WriteFile(env.dir / "REPORTS" / name, text);
    }
    // The document as a PDF in the test's folder, its pages' texts.
    QStringList Pages(VpeHandle doc, const std::string& name = "out.pdf")
    {
        const auto pdf = env.dir / name;
        EXPECT_EQ(VpeWriteDoc(doc, QString::fromStdString(pdf.string())), 1);
        return std::filesystem::exists(pdf) ? PdfPages(pdf) : QStringList();
    }
    std::filesystem::path PdfPath(const std::string& name) { return env.dir / name; }
};
