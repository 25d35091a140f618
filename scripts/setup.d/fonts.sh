#!/usr/bin/env bash
# The client asks for the font family "Microsoft YaHei", and its forms for the same family
# by its Chinese name "微软雅黑"; map both names onto the Noto CJK fonts (fonts-noto-cjk,
# installed by setup.sh) system-wide, so every user and every temporary test home
# resolves them to a CJK font. One file per name. Idempotent.
set -euo pipefail

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
changed=0

# alias <file> <family>: the fontconfig file that maps the family onto Noto Sans CJK.
alias_file() {
  local target=$1 family=$2 config
  read -r -d '' config <<XML || true
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>${family}</family>
    <prefer>
      <family>Noto Sans CJK SC</family>
      <family>Noto Sans CJK TC</family>
    </prefer>
  </alias>
</fontconfig>
XML
  if [ -f "$target" ] && [ "$(cat "$target")" = "$config" ]; then
    return 0
  fi
  echo "setup: fontconfig alias ${family} -> Noto Sans CJK"
  printf '%s\n' "$config" | $sudo tee "$target" >/dev/null
  changed=1
}

alias_file /etc/fonts/conf.d/60-ombrel-yahei.conf "Microsoft YaHei"
alias_file /etc/fonts/conf.d/60-ombrel-yahei-zh.conf "微软雅黑"

if [ "$changed" -eq 1 ]; then
  $sudo fc-cache -f >/dev/null 2>&1 || true
fi
