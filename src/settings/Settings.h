#pragma once

#include "io/Status.h"
#include "settings/IniFile.h"

#include <QDate>
#include <QString>

// Every key of the settings file and of the password file in one place: section, key and the
// default a reader uses when the key (or the file) is missing. Readers open the file afresh
// at each call; there is no cache.
namespace vexal::settings {

// The settings file, relative to the working folder.
constexpr char kSettingsFile[] = "./VexalSet.ini";

struct IntegerKey {
    const char *section;
    const char *key;
    int defaultValue;
};

struct BoolKey {
    const char *section;
    const char *key;
    bool defaultValue;
};

struct TextKey {
    const char *section;
    const char *key;
    const char *defaultValue; // UTF-8
};

// Section SETUP: written by the setup dialog (ListView by the view-style menu).
constexpr IntegerKey kDataNum{"SETUP", "DataNum", 15};             // records per list page
constexpr TextKey kFileName{"SETUP", "FileName", "Vexal"};         // DBZ file name without ".DBZ"
constexpr BoolKey kFPos{"SETUP", "FPos", false};                   // restore the window position
constexpr BoolKey kDetail{"SETUP", "Detail", false};               // full form of the add dialog
constexpr TextKey kUserName{"SETUP", "Name", "쿠벨"};              // the user's name
constexpr BoolKey kSound{"SETUP", "Sound", false};                 // true: button sounds OFF
constexpr BoolKey kProcessWindow{"SETUP", "ProcessWindow", false}; // true: no progress windows
constexpr IntegerKey kListView{"SETUP", "ListView", 0};            // 0 report, 1 small, 2 large, 3 list
// The print template in Templates/. "[기본]" of the setup dialog writes kHtmlResetValue, a
// different file from the readers' default.
constexpr TextKey kHtml{"SETUP", "HTML", "Default.HTML"};
constexpr char kHtmlResetValue[] = "기본.html";
// The help page the program ships, copied into the working folder beside the settings file.
constexpr char kHelpPageName[] = "Vexal2K.html";
// The maker's home page and e-mail address (only read; a hand edit may change them). Until the
// project has addresses of its own the home page is the help page and the mail is empty: the
// commands that use it say that no address is set (kNoMakerMailText) instead of opening one.
constexpr TextKey kHomePage{"SETUP", "HomePage", kHelpPageName};
constexpr TextKey kMakerMail{"SETUP", "MakerMail", ""};
extern const QString kNoMakerMailText; // "제작자 메일 주소가 설정되어 있지 않습니다."

// Section FORM: the main window's position, written at every close.
constexpr IntegerKey kFormLeft{"FORM", "LEFT", 130};
constexpr IntegerKey kFormTop{"FORM", "TOP", 70};

// Section USER: the colour theme as colour texts (see ColorText.h).
constexpr TextKey kBorderColor{"USER", "BorderColor", "0x007ACB69"};
constexpr TextKey kColorFlat{"USER", "ColorFlat", "0x00D0F0F0"};

// Section Sync: the CardDAV account of the sync window (the password is kept by the desktop's
// secret store, never here).
constexpr TextKey kSyncUrl{"Sync", "Url", ""};   // the server or address book address
constexpr TextKey kSyncUser{"Sync", "User", ""}; // the user name on the server

// Section Birthday: how far "다가오는 생일" looks ahead, and whether the status bar says at
// start-up whose birthday is today or tomorrow (and the desktop's notification too, once a day:
// the day it was last shown, as 2027-01-01).
constexpr IntegerKey kBirthdayDays{"Birthday", "Days", 30};
constexpr BoolKey kBirthdayNotice{"Birthday", "Notice", true};
constexpr TextKey kBirthdayNotified{"Birthday", "Notified", ""};

// The password file (see passwordFilePath()).
constexpr BoolKey kSecret{"PROGMAN", "SECRET", false};              // password switched on
constexpr TextKey kSecretPassword{"PROGMAN", "SECRETPASSWORD", ""}; // Argon2id hash of the password
constexpr TextKey kPasswordUserName{"SETUP", "Name", ""};           // written, never read

// Reading and writing one key with its own default.
int readKey(const IniFile &file, const IntegerKey &key);
bool readKey(const IniFile &file, const BoolKey &key);
QString readKey(const IniFile &file, const TextKey &key);
io::Status writeKey(IniFile &file, const IntegerKey &key, int value);
io::Status writeKey(IniFile &file, const BoolKey &key, bool value);
io::Status writeKey(IniFile &file, const TextKey &key, const QString &value);

// The settings file of the working folder.
IniFile settingsFile();

int pageSize(const IniFile &file);
QString bookName(const IniFile &file);
bool restoresWindowPosition(const IniFile &file);
bool addFormInFull(const IniFile &file);
QString userName(const IniFile &file);
bool buttonSoundsOff(const IniFile &file);
bool progressWindowsHidden(const IniFile &file);
int listViewStyle(const IniFile &file);
// Days ahead for the list of coming birthdays, 0 .. 366.
int birthdayDays(const IniFile &file);
bool birthdayNoticeOn(const IniFile &file);
// The day the desktop last told of birthdays; invalid when never.
QDate birthdaysNotifiedOn(const IniFile &file);
QString templateFile(const IniFile &file);
int windowLeft(const IniFile &file);
int windowTop(const IniFile &file);
QString borderColorText(const IniFile &file);
QString flatColorText(const IniFile &file);
// The home page's address, ready to open: a value with a scheme ("https://...") as it stands,
// one without (the default "Vexal2K.html") as the file of that name in the working folder, its
// name matched without regard to letter case ("file:///.../Vexal2K.html"). Empty stays empty.
QString homePageAddress(const IniFile &file);
// The maker's mail address; empty when none is set.
QString makerMailAddress(const IniFile &file);

// The password file belongs to the book it guards and lies beside it, named after it:
// Vexal.PIF beside Vexal.DBZ. passwordFilePath() is that of the book the settings name.
QString passwordFilePathFor(const QString &bookFile);
QString passwordFilePath();
IniFile passwordFile();
// Where the password file used to be, one per user for every book:
// <generic config folder>/vexal2000/PROGMAN.PIF (~/.config/vexal2000/PROGMAN.PIF).
QString formerPasswordFilePath();

// Whether the start-up password is switched on (SECRET; a missing file or key is off).
bool passwordSwitchedOn(const IniFile &file);
bool passwordSwitchedOn();

} // namespace vexal::settings
