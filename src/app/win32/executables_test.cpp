// The two programs as they are shipped: each carries its version record and
// icon, runs in its own subsystem, and needs nothing beside it but the system.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the whole file in binary. A missing file gives an empty vector, which Headers then
// rejects.
std::vector<char> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A view of a PE image in a file, enough to read its headers and imports.
class PeFile {
public:
    // The file is read once here, and every offset used later refers to this copy.
    explicit PeFile(const char* path) : bytes_(FileBytes(path)) {}

    // Returns null when the file is too short for a DOS header, lacks the DOS signature, or
    // e_lfanew points past the end or at something without the PE signature.
    const IMAGE_NT_HEADERS* Headers() const {
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return nullptr;
        auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
        auto* nt = At<IMAGE_NT_HEADERS>(static_cast<std::size_t>(dos->e_lfanew));
        return nt && nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
    }

    // The DLLs the loader must find, as the import table names them.
    std::vector<std::string> ImportedLibraries() const {
        std::vector<std::string> names;
        const IMAGE_NT_HEADERS* nt = Headers();
        // The import directory is given as a loaded address and must be converted to a file
        // offset. Its descriptors form an array ended by an entry whose Name is zero.
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (std::size_t at = Offset(dir.VirtualAddress);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(at);
            // The loop also stops when the array runs past the end of the file, because At then
            // returns null.
            if (!entry || entry->Name == 0) break;
            // Name is the loaded address of a NUL-terminated string, which is read in place from
            // the file bytes.
            names.emplace_back(&bytes_[Offset(entry->Name)]);
        }
        return names;
    }

private:
    template <class T>
    const T* At(std::size_t offset) const {
        // Refuses any read that would run past the end of the file, so callers get null rather
        // than bytes beyond it.
        if (offset + sizeof(T) > bytes_.size()) return nullptr;
        return reinterpret_cast<const T*>(&bytes_[offset]);
    }
    // Where a loaded address lies in the file.
    std::size_t Offset(DWORD rva) const {
        const IMAGE_NT_HEADERS* nt = Headers();
        auto* section = IMAGE_FIRST_SECTION(nt);
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
            if (rva >= section->VirtualAddress &&
                rva < section->VirtualAddress + section->Misc.VirtualSize)
                return rva - section->VirtualAddress + section->PointerToRawData;
        // No section holds the address, and the file size is returned so that At yields null.
        return bytes_.size();
    }

    std::vector<char> bytes_;
};

std::string VersionString(const std::vector<char>& record, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    std::string key = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (!VerQueryValueA(record.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return "<none>";
    // The length counts the terminating NUL, which is dropped.
    return std::string(value, length > 0 ? length - 1 : 0);
}

std::string Lower(std::string text) {
    // Each char is passed as unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(Executables, VersionRecordIconSubsystemAndLibraries) {
    // Libraries every Windows has; anything else would have to ship along.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll",   "gdi32.dll",
                                          "comctl32.dll", "comdlg32.dll", "msvcrt.dll",
                                          "advapi32.dll", "shell32.dll"};
    const struct {
        const char* path;
        WORD subsystem;
        const char* description;
    } programs[] = {
        {LUMETTA_CONVERTER_EXE, IMAGE_SUBSYSTEM_WINDOWS_GUI, "Lumetta Converter"},
        {LUMETTA_CONVERT_EXE, IMAGE_SUBSYSTEM_WINDOWS_CUI, "Lumetta Converter command line"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.path);
        DWORD ignored = 0;
        // A size of 0 means the file has no version record, which fails the test for this program.
        DWORD size = GetFileVersionInfoSizeA(p.path, &ignored);
        ASSERT_GT(size, 0u);
        std::vector<char> record(size);
        ASSERT_TRUE(GetFileVersionInfoA(p.path, 0, size, record.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00000005u);  // 0.5
        EXPECT_EQ(fixed->dwFileVersionLS, 0x00000003u);  // .0.3
        EXPECT_EQ(fixed->dwProductVersionMS, 0x00000005u);
        EXPECT_EQ(fixed->dwProductVersionLS, 0x00000003u);
        EXPECT_EQ(VersionString(record, "FileVersion"), "0.5.0.3");
        EXPECT_EQ(VersionString(record, "ProductVersion"), "0.5.0.3");
        EXPECT_EQ(VersionString(record, "ProductName"), "Lumetta Converter");
        EXPECT_EQ(VersionString(record, "CompanyName"), "Dorvik");
        EXPECT_EQ(VersionString(record, "FileDescription"), p.description);

        // The program's icon, the first one, which Explorer and the taskbar show.
        HMODULE module = LoadLibraryExA(p.path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        // Looks for the icon group with resource ID 1.
        EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_GROUP_ICON)),
                  nullptr);
        FreeLibrary(module);

        PeFile image(p.path);
        ASSERT_NE(image.Headers(), nullptr);
        EXPECT_EQ(image.Headers()->OptionalHeader.Subsystem, p.subsystem);
        // Import names are lowercased before the lookup, since the set holds lowercase names and
        // an import table may use any case.
        for (const std::string& library : image.ImportedLibraries())
            EXPECT_TRUE(system.count(Lower(library))) << library << " is not part of the system";
    }
}

}  // namespace
