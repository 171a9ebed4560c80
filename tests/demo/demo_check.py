#!/usr/bin/env python3
"""Runs the demo (scripts/demo.sh, without setting up or building) and checks what it prints.

    demo_check.py BUILD_DIR host|devhost

While it runs, this program holds 127.0.0.1:19730 when that port is free, so the demo shows that it
does not need the mirror peer's port. Exits 0 when the demo printed what it should; otherwise prints
why and the demo's output, and exits 1.
"""

import json
import os
import socket
import subprocess
import sys

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TAIL = "\r\n—— 本群福利由小助手转发"


def hold_mirror_port():
    holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        holder.bind(("127.0.0.1", 19730))
        holder.listen(1)
    except OSError:
        holder.close()
        return None  # another program holds it already, which is the point
    return holder


def run_demo(build_dir, mode):
    environment = dict(os.environ, DEMO_PREBUILT="1", BUILD_DIR=build_dir)
    environment.pop("TAOKE_CONNECT_TO", None)
    arguments = [os.path.join(SOURCE_DIR, "scripts", "demo.sh")]
    if mode == "devhost":
        arguments.append("--devhost")
    done = subprocess.run(arguments, cwd=SOURCE_DIR, env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def onebot_actions(output):
    actions = []
    for line in output.splitlines():
        if line.startswith("[onebot] action out: "):
            actions.append(json.loads(line[len("[onebot] action out: "):]))
    return actions


def check_host(output):
    faults = []
    actions = [a for a in onebot_actions(output) if a["action"] != "get_login_info"]
    deal = "专柜价99 今日抢购￥PfGeRhW7gEm￥ 京东好价 https://u.jd.com/LfCwt0 冲 😀" + TAIL
    sent = [(a["action"], a["params"].get("group_id") or a["params"].get("user_id") or a["params"].get("flag"))
            for a in actions]
    expected = [("send_group_msg", 2001), ("send_group_msg", 2002), ("send_private_msg", 20002),
                ("set_group_add_request", "demo-flag-1")]
    if sent != expected:
        faults.append("the actions were %r, not %r" % (sent, expected))
    for action in actions:
        params = action["params"]
        if action["action"] == "send_group_msg" and params["message"] != deal:
            faults.append("group %s got %r" % (params["group_id"], params["message"]))
        if action["action"] == "send_private_msg" and "淘口令:￥oDSxHRDwvyl￥" not in params["message"]:
            faults.append("the coupon reply lacks the converted token: %r" % params["message"])
        if action["action"] == "set_group_add_request" and params.get("approve") is not True:
            faults.append("the join request was not approved: %r" % params)
    if '"选择框_开始转链": true' not in output:
        faults.append("the state file does not remember the started conversion")
    return faults


def check_devhost(output):
    faults = []
    forwarded = {
        "专柜价99 今日抢购￥PfGeRhW7gEm￥打开淘宝",
        "复制￥RUfxoUEkyBg￥打开",
        "好物 https://s.click.taobao.com/c8HUMPJ 速抢",
        "京东好价 https://u.jd.com/LfCwt0 冲",
        "苏宁 https://sugs.suning.com/HMREhwZ0 限时",
    }
    sent = []
    for line in output.splitlines():
        if line.startswith("host> TN_sendGroupMsg "):
            text = line.split(' text="', 1)[1][:-1].replace("\\r\\n", "\r\n")
            sent.append((line.split(" group=", 1)[1].split(" ", 1)[0], text))
    expected = [(group, text + TAIL) for text in
                ["专柜价99 今日抢购￥PfGeRhW7gEm￥打开淘宝", "复制￥RUfxoUEkyBg￥打开",
                 "好物 https://s.click.taobao.com/c8HUMPJ 速抢", "京东好价 https://u.jd.com/LfCwt0 冲",
                 "苏宁 https://sugs.suning.com/HMREhwZ0 限时"] for group in ("2001", "2002")]
    if sent != expected:
        faults.append("the forwarded messages were %r, not %r" % (sent, expected))
    for line in ("box> [Tarnel转链] 连接成功", "log> 发现屏蔽关键词，此消息屏蔽"):
        if line not in output.splitlines():
            faults.append("missing: " + line)
    mirror = output.split("== What the mirror peer", 1)[-1].split("\n", 2)[1] if "== What the mirror peer" in output else ""
    if mirror != "".join(sorted(forwarded, key=lambda text: output.find(text))):
        faults.append("the mirror peer received %r" % mirror)
    if "TN_sendGroupTmpMsg" not in output or "淘口令:￥oDSxHRDwvyl￥" not in output:
        faults.append("no coupon reply through the temporary session")
    return faults


def main():
    build_dir, mode = sys.argv[1], sys.argv[2]
    holder = hold_mirror_port()
    try:
        status, output = run_demo(os.path.abspath(build_dir), mode)
    finally:
        if holder:
            holder.close()
    faults = [] if status == 0 else ["the demo ended with status %d" % status]
    faults += check_host(output) if mode == "host" else check_devhost(output)
    if faults:
        print("\n".join(faults))
        print("---- the demo printed:")
        print(output)
        return 1
    print(output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
