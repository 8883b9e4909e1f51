#!/usr/bin/env python3
"""Cross-checks the administrative templates in installer/policy/ against the programs' code:
both files are well-formed XML; every policy key and value name in the template is one the
programs read as a policy (and every policy they read has a policy in the template); every
string, presentation, category and supported-on definition the template names is defined;
the choices and limits match what the code accepts.
Usage: check-policy-templates.py SOURCE_DIR"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

source = sys.argv[1]
NS = {'p': 'http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions'}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def cpp_string(literal):
    return literal.replace('\\\\', '\\')


code = {}
for path in glob.glob(os.path.join(source, 'src', '**', '*.*'), recursive=True):
    with open(path, encoding='utf-8') as f:
        code[path] = f.read()
everything = '\n'.join(code.values())

# What the programs read: the policy key, and the value names handed to the policy readers.
key_match = re.search(r'POLICY_KEY_PATH\[\] = L"((?:[^"\\]|\\.)*)"', everything)
check(key_match, 'POLICY_KEY_PATH not found in the code')
policy_key = cpp_string(key_match.group(1)) if key_match else None
constants = {m.group(1): m.group(2) for m in
             re.finditer(r'constexpr wchar_t (\w+_VALUE)\[\] = L"([^"]*)"', everything)}
read_names = {constants[name] for name in
              re.findall(r'Read\w*\((\w+_VALUE)\b', everything)
              if name in constants}
check(read_names, 'no policy reader found in the code')

# The language names the code knows, and the longest community it takes.
selection = code[os.path.join(source, 'src', 'product', 'LanguageSelection.cpp')]
known_languages = (set(re.findall(r'\{0x[0-9A-Fa-f]+, L"([A-Za-z_]+)"\}', selection)) |
                   set(re.findall(r'\{L"([A-Za-z_]+)", L"[a-z0-9]+\.dll"\}', selection)))
check(len(known_languages) == 15, 'language tables not found: %s' % sorted(known_languages))
community_max = int(re.search(r'STATUS_COMMUNITY_MAX = (\d+);', everything).group(1))
idle_poll_max = int(re.search(r'MAX_IDLE_POLL_SECONDS = (\d+);', everything).group(1))

# The SNMPv3 names the code takes (without regard to case) and the lengths it accepts.
names_source = code[os.path.join(source, 'src', 'snmpv3', 'UsmProtocolNames.cpp')]
v3_names = {n.lower() for n in re.findall(r'L"([A-Za-z0-9-]+)"', names_source)}
passphrase_max = int(re.search(r'SNMP_PASSPHRASE_MAX_CHARACTERS = (\d+);', everything).group(1))
name_max = int(re.search(r'USM_NAME_MAX = (\d+);', everything).group(1))
v3_text_max = {'SnmpUser': name_max, 'SnmpContext': name_max,
               'SnmpAuthPassphrase': passphrase_max, 'SnmpPrivPassphrase': passphrase_max}

admx_path = os.path.join(source, 'installer', 'policy', 'vq7100.admx')
adml_path = os.path.join(source, 'installer', 'policy', 'en-US', 'vq7100.adml')
try:
    admx = ET.parse(admx_path).getroot()
    adml = ET.parse(adml_path).getroot()
except ET.ParseError as error:
    sys.exit('not well-formed XML: %s' % error)

strings = {s.get('id') for s in adml.findall('.//p:stringTable/p:string', NS)}
presentations = {p.get('id'): p for p in adml.findall('.//p:presentationTable/p:presentation', NS)}
categories = {c.get('name') for c in admx.findall('.//p:categories/p:category', NS)}
supported = {d.get('name') for d in admx.findall('.//p:supportedOn/p:definitions/p:definition', NS)}

# Every $(string.X) and $(presentation.X) anywhere in the template is defined.
with open(admx_path, encoding='utf-8') as f:
    admx_text = f.read()
for kind, name in re.findall(r'\$\((string|presentation)\.([^)]*)\)', admx_text):
    check(name in (strings if kind == 'string' else presentations),
          '%s "%s" is not defined in the .adml' % (kind, name))

template_names = set()
for policy in admx.findall('.//p:policies/p:policy', NS):
    name = policy.get('name')
    check(policy.get('key') == policy_key,
          'policy %s: key "%s" is not the key the programs read ("%s")'
          % (name, policy.get('key'), policy_key))
    for ref in policy.findall('p:parentCategory', NS):
        check(ref.get('ref') in categories, 'policy %s: category %s undefined' % (name, ref.get('ref')))
    for ref in policy.findall('p:supportedOn', NS):
        check(ref.get('ref') in supported, 'policy %s: supportedOn %s undefined' % (name, ref.get('ref')))
    value_names = [policy.get('valueName')] if policy.get('valueName') else []
    elements = list(policy.find('p:elements', NS) or [])
    value_names += [e.get('valueName') for e in elements]
    for value_name in value_names:
        check(value_name in read_names,
              'policy %s: value "%s" is not one the programs read' % (name, value_name))
        template_names.add(value_name)
    # The presentation shows exactly the policy's elements.
    presentation_ref = re.match(r'\$\(presentation\.(.*)\)', policy.get('presentation') or '')
    if elements:
        check(presentation_ref, 'policy %s has elements but no presentation' % name)
    if presentation_ref and presentation_ref.group(1) in presentations:
        shown = {c.get('refId') for c in presentations[presentation_ref.group(1)]}
        check(shown == {e.get('id') for e in elements},
              'policy %s: presentation shows %s, elements are %s'
              % (name, sorted(shown), sorted(e.get('id') for e in elements)))
    for element in elements:
        tag = element.tag.split('}')[1]
        if element.get('valueName') == constants.get('LANGUAGE_VALUE'):
            for item in element.findall('p:item', NS):
                value = item.find('p:value/p:string', NS).text
                check(value in known_languages,
                      'language "%s" is not a name the programs know' % value)
        if element.get('valueName') == constants.get('STATUS_COMMUNITY_VALUE'):
            check(tag == 'text' and element.get('maxLength') == str(community_max),
                  'the community text must be limited to %d characters' % community_max)
        if element.get('valueName') == constants.get('IDLE_POLL_SECONDS_VALUE'):
            check(tag == 'decimal' and element.get('minValue') == '0' and
                  element.get('maxValue') == str(idle_poll_max) and
                  element.get('storeAsText') != 'true',
                  'the idle poll interval must be a number (REG_DWORD) from 0 to %d'
                  % idle_poll_max)

        value_name = element.get('valueName')
        if value_name in v3_text_max:
            check(tag == 'text' and element.get('maxLength') == str(v3_text_max[value_name]),
                  '%s must be limited to %d characters' % (value_name, v3_text_max[value_name]))
        if value_name in ('SnmpSecurityLevel', 'SnmpAuthProtocol', 'SnmpPrivProtocol'):
            for item in element.findall('p:item', NS):
                value = item.find('p:value/p:string', NS).text
                check(value.lower() in v3_names, '%s "%s" is not a name the programs take'
                      % (value_name, value))
        if value_name == constants.get('SNMP_VERSION_VALUE'):
            values = {item.find('p:value/p:decimal', NS).get('value')
                      for item in element.findall('p:item', NS)}
            check(values == {'1', '3'}, 'the SNMP versions must be 1 and 3, not %s' % sorted(values))

check(template_names == read_names,
      'policies the programs read but the template lacks: %s' % sorted(read_names - template_names))

for failure in failures:
    print('FAIL: ' + failure)
if failures:
    sys.exit(1)
print('policy templates: %d policies, values %s, all strings and presentations defined'
      % (len(admx.findall('.//p:policies/p:policy', NS)), sorted(template_names)))
