#include "FontConfiguration.h"

#include <QtGlobal>

#include <mutex>

namespace FontConfiguration {

namespace {

// What Debian's configuration decides for the faces the terminal can meet: its folders and
// caches, no bitmap faces, slight hinting with antialiasing and the default LCD filter, the
// generic families and their preferred faces, synthetic bold and oblique, and the machine's and
// the user's own files (read only where they exist). Left out: the aliases of faces the system
// lacks (metric clones, the classing of named faces as serif or sans) and the preferences among
// several faces of one non-Latin script; a character is still drawn by an installed face that has it.
constexpr char kText[] = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
  <selectfont>
    <rejectfont>
      <glob>*.dpkg-tmp</glob>
      <glob>*.dpkg-new</glob>
      <pattern><patelt name="scalable"><bool>false</bool></patelt></pattern>
    </rejectfont>
  </selectfont>
  <match target="pattern">
    <test qual="any" name="family"><string>mono</string></test>
    <edit name="family" mode="assign" binding="same"><string>monospace</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>sans serif</string></test>
    <edit name="family" mode="assign" binding="same"><string>sans-serif</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>sans</string></test>
    <edit name="family" mode="assign" binding="same"><string>sans-serif</string></edit>
  </match>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <include ignore_missing="yes" prefix="xdg">fontconfig/conf.d</include>
  <include ignore_missing="yes" prefix="xdg">fontconfig/fonts.conf</include>
  <include ignore_missing="yes">/etc/fonts/local.conf</include>
  <alias>
    <family>serif</family>
    <prefer>
      <family>Noto Serif</family><family>DejaVu Serif</family><family>Times New Roman</family>
      <family>Thorndale AMT</family><family>Luxi Serif</family><family>Nimbus Roman No9 L</family>
      <family>Nimbus Roman</family><family>Times</family>
    </prefer>
  </alias>
  <alias>
    <family>sans-serif</family>
    <prefer>
      <family>Noto Sans</family><family>DejaVu Sans</family><family>Verdana</family><family>Arial</family>
      <family>Albany AMT</family><family>Luxi Sans</family><family>Nimbus Sans L</family>
      <family>Nimbus Sans</family><family>Helvetica</family><family>Lucida Sans Unicode</family>
      <family>BPG Glaho International</family><family>Tahoma</family>
    </prefer>
  </alias>
  <alias>
    <family>monospace</family>
    <prefer>
      <family>Noto Sans Mono</family><family>DejaVu Sans Mono</family><family>Inconsolata</family>
      <family>Andale Mono</family><family>Courier New</family><family>Cumberland AMT</family>
      <family>Luxi Mono</family><family>Nimbus Mono L</family><family>Nimbus Mono</family>
      <family>Nimbus Mono PS</family><family>Courier</family>
    </prefer>
  </alias>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

} // namespace

bool environmentChooses()
{
    for (const char *variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return false;
}

FcConfig *create()
{
    FcConfig *config = FcConfigCreate();
    if (!config)
        return nullptr;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kText), FcTrue)
        || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

bool useOwn()
{
    static std::once_flag once;
    static bool own = false;
    std::call_once(once, [] {
        if (environmentChooses())
            return;
        FcConfig *config = create();
        if (!config)
            return;
        own = FcConfigSetCurrent(config);
        // The library holds its own reference to the current configuration.
        FcConfigDestroy(config);
    });
    return own;
}

} // namespace FontConfiguration
