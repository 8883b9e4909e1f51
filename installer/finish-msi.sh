#!/usr/bin/env bash
# finish-msi.sh PACKAGE VERSION UPGRADE_CODE SETUP_UNINSTALL_KEY PROTECTED_FOLDER_SDDL
# What wixl cannot say in the package it made, added with msibuild (Debian's msitools):
# - every file's version, which wixl leaves out: without it Windows Installer treats each
#   program as unversioned and may keep an older one that carries a version (the files are
#   read in the working folder, dist/, where wixl found them);
# - the upgrade of an installed package of the same version (Windows Installer compares three
#   parts only, so a rebuild or a newer fourth part is "the same"): the upgrade row of the
#   older versions includes its upper end, the package's own version;
# - the property-setting actions without the no-impersonation bit, which only actions of the
#   installation script may carry (wixl sets it on all of them);
# - the taking over of an installation that the setup program made: its uninstaller and its
#   entry in the list of installed programs go when the package is installed.
# - the condition of the "Language" setting's component: written only when there is a
#   language (LANGUAGE, or the installed one), never as an empty value.
# - the protection of an install folder outside Program Files (MsiLockPermissionsEx, which
#   Windows Installer 5 applies when it creates the folder): that of Program Files, so that no
#   user can replace a program that the Run entry starts for every user.
set -euo pipefail
package=$1
version=$2
upgrade_code=$3
setup_key=$4
folder_sddl=$5
here=$(dirname "$0")
msiinfo export "$package" File | tail -n +4 | while IFS=$'\t' read -r key _ name _; do
  file_version=$(python3 "$here/pe-file-version.py" "$name")
  [ -n "$file_version" ] || { echo "finish-msi.sh: $name carries no version" >&2; exit 1; }
  msibuild "$package" -q "UPDATE \`File\` SET \`Version\` = '$file_version' WHERE \`File\` = '$key'"
done
# The attributes are part of the row's key: the row is made anew, with 512 (the upper end of
# the versions is included) added to 1 (the features of the older version are taken over).
msibuild "$package" -q "DELETE FROM \`Upgrade\` WHERE \`VersionMax\` = '$version'"
msibuild "$package" -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('{$upgrade_code}', '$version', 513, 'WIX_UPGRADE_DETECTED')"
msibuild "$package" -q "UPDATE \`CustomAction\` SET \`Type\` = 51 WHERE \`Type\` = 2099"
msibuild "$package" -q "CREATE TABLE \`RemoveRegistry\` (\`RemoveRegistry\` CHAR(72) NOT NULL, \`Root\` INT NOT NULL, \`Key\` CHAR(255) NOT NULL LOCALIZABLE, \`Name\` CHAR(255) LOCALIZABLE, \`Component_\` CHAR(72) NOT NULL PRIMARY KEY \`RemoveRegistry\`)"
msibuild "$package" -q "INSERT INTO \`RemoveRegistry\` (\`RemoveRegistry\`, \`Root\`, \`Key\`, \`Name\`, \`Component_\`) VALUES ('RemoveSetupProgramEntry', 2, '$setup_key', '-', 'RunAtLogon')"
msibuild "$package" -q "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`FileName\`, \`DirProperty\`, \`InstallMode\`) VALUES ('RemoveSetupProgramUninstaller', 'vq7100sm_exe', 'uninstall.exe', 'INSTALLDIR', 1)"
msibuild "$package" -q "UPDATE \`Component\` SET \`Condition\` = 'LANGUAGE' WHERE \`Component\` = 'LanguageSetting'"
msibuild "$package" -q "CREATE TABLE \`MsiLockPermissionsEx\` (\`MsiLockPermissionsEx\` CHAR(72) NOT NULL, \`LockObject\` CHAR(72) NOT NULL, \`Table\` CHAR(32) NOT NULL, \`SDDLText\` LONGCHAR NOT NULL, \`Condition\` CHAR(255) PRIMARY KEY \`MsiLockPermissionsEx\`)"
msibuild "$package" -q "INSERT INTO \`MsiLockPermissionsEx\` (\`MsiLockPermissionsEx\`, \`LockObject\`, \`Table\`, \`SDDLText\`, \`Condition\`) VALUES ('ProtectInstallFolder', 'INSTALLDIR', 'CreateFolder', '$folder_sddl', 'NOT (INSTALLDIR ~<< ProgramFiles64Folder OR INSTALLDIR ~<< ProgramFilesFolder)')"
