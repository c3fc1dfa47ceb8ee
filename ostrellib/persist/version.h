// The version record: an executable number, a data number to which the byte sums of the data files
// are added, and a name. The application builds it at start-up and the session exchanges it between
// machines to refuse peers whose program or data differ.
#pragma once

#include <cstdint>
#include <string>

#include "persist/persistent.h"

class CVersion : public CPersistent {
public:
    explicit CVersion(std::string name = "");

    int32_t GetExecutable() const { return m_executable; }
    int32_t GetData() const { return m_data; }
    const std::string& GetName() const { return m_name; }
    void SetExecutable(int32_t executable) { m_executable = executable; }
    void SetData(int32_t data) { m_data = data; }

    // executable, data, name.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    // "<name> (XXXX)": four capital letters drawn from executable + data.
    std::string GetVersionString() const;
    // Adds the byte sums of every file the pattern matches (a folder, then a name with '*' and '?'
    // wildcards, for instance "common\*.txt") to the data number.
    void AddFilesMatching(const std::string& pattern);
    // Adds the file's byte sum to the data number and returns the sum.
    uint32_t AddFile(const std::string& path);
    // The sum of the file's bytes taken as unsigned, wrapping at 32 bits; 0 when it cannot be opened.
    static uint32_t GetFileByteSum(const std::string& path);

    bool operator==(const CVersion& other) const;

private:
    int32_t m_executable = 0;
    int32_t m_data = 0;
    std::string m_name;
};
