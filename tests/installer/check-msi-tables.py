#!/usr/bin/env python3
"""check-msi-tables.py PACKAGE DIST_DIR: reads the Windows Installer package with msiinfo
(Debian's msitools) and checks what Windows Installer does with it beyond what Wine's msiexec
shows: every file's version as the file itself carries it, property-setting actions without the
no-impersonation bit, the order of the actions that set LANGUAGE and the program list's
folder, the icon of the program list's entry, the upgrade of the same version, the condition
of the language setting, the protection of an install folder outside Program Files (Wine's
msiexec does not apply it)."""
import os
import subprocess
import sys

package, dist = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
problems = []


def table(name):
    text = subprocess.run(['msiinfo', 'export', package, name], check=True,
                          capture_output=True, text=True).stdout
    # Column names, column types, table name and key, then the rows.
    return [line.split('\t') for line in text.splitlines()[3:]]


def file_version(path):
    return subprocess.run([sys.executable, os.path.join(here, '../../installer/pe-file-version.py'),
                           path], check=True, capture_output=True, text=True).stdout.strip()


for key, _, name, _, version, *_ in table('File'):
    carried = file_version(os.path.join(dist, name))
    if not carried or version != carried:
        problems.append('File %s: version %r in the package, %r in the file' % (name, version, carried))

for action, kind, *_ in table('CustomAction'):
    kind = int(kind)
    # 2048 (no impersonation) means something only for actions in the script (1024).
    if kind & 2048 and not kind & 1024:
        problems.append('CustomAction %s: type %d carries the no-impersonation bit' % (action, kind))

sequence = {row[0]: int(row[2]) for row in table('InstallExecuteSequence')}
spelling = [a for a in sequence if a.startswith('SpellLanguage_')]
if len(spelling) != 12:
    problems.append('%d language spelling actions, not 12' % len(spelling))
for action in spelling + ['KeepInstalledLanguage']:
    if not sequence['LaunchConditions'] < sequence[action] < sequence['CostInitialize']:
        problems.append('%s runs at %d, not between LaunchConditions and CostInitialize'
                        % (action, sequence[action]))
if any(sequence[a] > sequence['KeepInstalledLanguage'] for a in spelling):
    problems.append('KeepInstalledLanguage runs before a spelling action')
if not sequence['CostFinalize'] < sequence.get('SetInstallLocation', 0) < sequence['RegisterProduct']:
    problems.append('SetInstallLocation does not run between CostFinalize and RegisterProduct')

properties = {row[0]: row[1] for row in table('Property')}
icons = [row[0] for row in table('Icon')]
if properties.get('ARPPRODUCTICON') not in icons:
    problems.append('ARPPRODUCTICON %r names no icon of %r' % (properties.get('ARPPRODUCTICON'), icons))

version = properties['ProductVersion']
upgrades = [row for row in table('Upgrade') if row[2] == version]
if not upgrades or not int(upgrades[0][4]) & 512:
    problems.append('no upgrade row that includes the package\'s own version %s' % version)

if not any(row[2] == 'uninstall.exe' for row in table('RemoveFile')):
    problems.append('the setup program\'s uninstaller is not removed')
if not any(row[3] == '-' and row[2].endswith('Uninstall\\Velmar Q7100 Status Monitor')
           for row in table('RemoveRegistry')):
    problems.append('the setup program\'s program list entry is not removed')

# The "Language" setting's component goes in only with a language, never as an empty value.
conditions = {row[0]: row[4] for row in table('Component')}
if conditions.get('LanguageSetting') != 'LANGUAGE':
    problems.append('the Language setting is written without a language (condition %r)'
                    % conditions.get('LanguageSetting'))

# Program Files' protection for an install folder outside it, applied by Windows Installer 5
# where the folder is created: owned by Administrators, Administrators and SYSTEM full
# control, Users read and execute, nothing inherited.
if not any(row[0] == 'INSTALLDIR' for row in table('CreateFolder')):
    problems.append('the install folder is no created folder, so no protection can name it')
locks = [row for row in table('MsiLockPermissionsEx')
         if row[1:3] == ['INSTALLDIR', 'CreateFolder']]
expected_sddl = 'O:BAD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)'
expected_condition = 'NOT (INSTALLDIR ~<< ProgramFiles64Folder OR INSTALLDIR ~<< ProgramFilesFolder)'
if [row[3:] for row in locks] != [[expected_sddl, expected_condition]]:
    problems.append('the install folder outside Program Files is not protected: %r' % locks)

for problem in problems:
    print(problem)
print('%s: %s' % (package, 'FAILED' if problems else 'all checks pass'))
sys.exit(1 if problems else 0)
