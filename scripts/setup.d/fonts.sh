#!/usr/bin/env bash
# The client asks for the font family "Microsoft YaHei" (its forms also by the Chinese
# name "微软雅黑"); map both names onto the Noto CJK fonts (fonts-noto-cjk, installed by setup.sh) system-wide, so every user and every
# temporary test home resolves it to a CJK font. Idempotent.
set -euo pipefail

target=/etc/fonts/conf.d/60-ombrel-yahei.conf
read -r -d '' config <<'XML' || true
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Microsoft YaHei</family>
    <prefer>
      <family>Noto Sans CJK SC</family>
      <family>Noto Sans CJK TC</family>
    </prefer>
  </alias>
  <alias binding="same">
    <family>微软雅黑</family>
    <prefer>
      <family>Noto Sans CJK SC</family>
      <family>Noto Sans CJK TC</family>
    </prefer>
  </alias>
</fontconfig>
XML

if [ -f "$target" ] && [ "$(cat "$target")" = "$config" ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: fontconfig aliases Microsoft YaHei, 微软雅黑 -> Noto Sans CJK"
printf '%s\n' "$config" | $sudo tee "$target" >/dev/null
$sudo fc-cache -f >/dev/null 2>&1 || true
