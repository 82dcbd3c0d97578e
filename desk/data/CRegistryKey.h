// Keys and values of the per-user settings store, kept the way the programs used the Windows
// registry: a key holds a cached list of named values; reading a key loads all of its values,
// setting a value writes it at once. The store lies under the product's key
// "Software\SRVL Sarvello Software Applications\Quorvane"; other key paths cannot be opened.
//
// Texts are the bytes as stored (Windows-1252); names of keys and values match ignoring case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Roots of the store: the user's own settings and those shared by every user of the machine.
enum HKEY : uint32_t { HKEY_CURRENT_USER = 0x80000001u, HKEY_LOCAL_MACHINE = 0x80000002u };

// Access rights asked for when a key is opened.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Kinds of values.
inline constexpr int REG_NONE = 0; // looked up, never set
inline constexpr int REG_SZ = 1;
inline constexpr int REG_BINARY = 3;
inline constexpr int REG_DWORD = 4;
inline constexpr int REG_MULTI_SZ = 7;

// CRegistryKey flags.
inline constexpr int REGKEY_CREATE = 1; // create the key when it does not exist
inline constexpr int REGKEY_ON_DEMAND = 2; // open the key for each access, close it after
inline constexpr int REGKEY_RELOAD = 4; // read all values again before each get
inline constexpr int REGKEY_LOADING = 8; // set while loading: setters change only the cache

// The longest text a value holds, with its NUL; longer values are not loaded.
inline constexpr size_t kRegistryTextSize = 2048;
inline constexpr size_t kRegistryNameSize = 260;

class CRegistryKey;
struct RegistryHandle;

class CRegistryValue
{
public:
    CRegistryValue(CRegistryKey* key, std::string name);
    virtual ~CRegistryValue() = default;
    CRegistryValue(const CRegistryValue&) = delete;
    CRegistryValue& operator=(const CRegistryValue&) = delete;

    // Each setter keeps the new content in the cache and writes it to the store at once; false
    // when it could not be written (the cache keeps the new content all the same).
    bool SetString(const char* text); // at most 2,047 characters are kept
    bool SetDword(uint32_t number);
    bool SetBinary(const void* data, size_t length); // a length of 0 changes nothing
    // A list of texts as double-NUL-terminated data; the NUL that ends the list is no text.
    bool SetMultiString(const char* data, size_t length);

    // The value as text: a text unchanged, a number in decimal, bytes up to the first NUL, a
    // list as its texts each followed by a NUL (GetStringLength() gives the whole length).
    const char* GetString();
    size_t GetStringLength();
    // The value as a number: a number as stored; a text or bytes converted as C's strtoul with
    // base detection (decimal, 0x hexadecimal, leading-zero octal); 0 when not a number.
    uint32_t GetDword();

    const std::string& Name() const { return m_strName; }
    int GetType() const { return m_nType; }
    bool HasValue() const { return m_bHasValue; }
    bool IsWritten() const { return m_bWritten; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    friend class CRegistryKey;
    bool Store();
    void BuildText();

    CRegistryKey* m_pKey;
    std::string m_strName;
    int m_nType = REG_NONE;
    bool m_bHasValue = false;
    bool m_bWritten = false;
    uint32_t m_dwValue = 0;
    std::string m_strText;
    std::vector<uint8_t> m_bytes;
    std::vector<std::string> m_texts;
};

class CRegistryKey
{
public:
    explicit CRegistryKey(int flags = 0);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens (or, with REGKEY_CREATE, creates) the key at `path` under `parent`. A first open
    // (reopen 0) remembers path and parent, drops the cache when the path differs, and loads
    // every value. True when the key was opened and, on a first open, its values loaded.
    // With REGKEY_ON_DEMAND the key is closed again once loaded; each access opens it anew.
    bool Open(const char* path, HKEY parent, uint32_t access, int reopen = 0);
    void Close();
    bool IsOpen() const { return m_hKey != nullptr; }

    // The cached value of that name (any case); a new empty value when there is none.
    CRegistryValue& GetValue(const char* name);
    // Removes the value from the store and the cache; false when it could not be removed.
    bool DeleteValue(const char* name);

    // The cached values, in the order in which they were first met.
    size_t GetValueCount() const { return m_values.size(); }
    CRegistryValue& GetValueAt(size_t index) { return *m_values[index]; }

    // Reads every value of the key into the cache again.
    bool LoadValues();

    int GetFlags() const { return m_nFlags; }
    const std::string& GetPath() const { return m_strPath; }

    // True when a key exists at `path` under `parent`; nothing is created or loaded.
    static bool KeyExists(const char* path, HKEY parent);

private:
    friend class CRegistryValue;
    bool WriteValue(const CRegistryValue& value);

    int m_nFlags;
    std::string m_strPath;
    HKEY m_hParent = HKEY_CURRENT_USER;
    std::unique_ptr<RegistryHandle> m_hKey;
    std::vector<std::unique_ptr<CRegistryValue>> m_values;
};

bool KeyExists(const char* path, HKEY parent);

// Where the store's files lie, for tests: every key opened afterwards uses folder `folder`; an
// empty folder gives the stores back to the configuration folders of the environment.
void SetRegistryFolder(const std::string& folder);
