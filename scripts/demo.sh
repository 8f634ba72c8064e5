#!/usr/bin/env bash
# Drives the plug-in through veilhost on a small page: a password field with a
# maximum length of 16 and a minimum of 6, session-key material, page callbacks for Tab and focus,
# some typing and editing, a snapshot of the field as drawn (BUILD_DIR/field.png:
# a white box, one asterisk per character, the caret), and the plain outputs
# read back with the text wrapped under the session key and its MD5 digest.
#   scripts/demo.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: scripts/demo.sh BUILD_DIR}
veilhost="$build/bin/veilhost"
if [ ! -x "$veilhost" ]; then
  echo "demo: $veilhost is not built" >&2
  exit 1
fi

args=(
  --os-version 10.15.7
  --param input1=0123456789abcdef0123456789ABCDEF
  --param input4=16
  --param input7=6
  --param 'tabcallback=document.getElementById("next").focus()'
  --param 'havefocuscallback=showHint(true)'
  --param 'losefocuscallback=showHint(false)'
  --window 300x30
  --get input4
  --get input7
  --call get_output3
  --call get_output8
  --focus
  --type 'Secret1!'
  --key left
  --key backspace
  --advance 1200
  --snapshot "$build/field.png"
  --key tab
  --blur
  --call get_output3
  --call get_output4
  --call get_output12
  --call get_output16
  --call get_output8
  --call get_output1
  --call get_output2
  --call get_output6
  --call ClearSeCtrl
  --call get_output3
)

echo "demo: veilhost ${args[*]}" >&2
"$veilhost" "${args[@]}"
echo "demo: the field as drawn: $build/field.png" >&2
