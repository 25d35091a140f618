"""Debian's mosquitto on a free loopback port with a TLS listener, plus one MQTT client of
the cloud's own for publishing pushes and answering requests."""

import ctypes
import os
import pwd
import queue
import signal
import socket
import ssl
import subprocess
import threading
import time

import paho.mqtt.client as mqtt

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Broker:
    def __init__(self, state_dir, pki_dir):
        self.state_dir = state_dir
        self.pki_dir = pki_dir
        self.port = free_port()
        self.process = None
        self.client = None
        self._subscriptions = {}
        self._lock = threading.Lock()
        self.conf = os.path.join(state_dir, "mosquitto.conf")
        # The parent-death signal fires when the *thread* that forked exits, and control
        # requests run on short-lived threads: mosquitto is always forked from this one.
        self._spawns = queue.Queue()
        threading.Thread(target=self._spawn_loop, name="broker-spawner", daemon=True).start()

    def _spawn_loop(self):
        while True:
            args, reply = self._spawns.get()
            try:
                reply.put(subprocess.Popen(args, preexec_fn=_die_with_parent, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            except Exception as exc:
                reply.put(exc)

    def _spawn(self, args):
        reply = queue.Queue()
        self._spawns.put((args, reply))
        result = reply.get()
        if isinstance(result, Exception):
            raise result
        return result

    def _write_conf(self):
        pki = self.pki_dir
        with open(self.conf, "w") as f:
            # Started as root, mosquitto would switch to its own user and lose access to
            # the test certificates; keep the user that started the cloud.
            f.write("user %s\n" % pwd.getpwuid(os.getuid()).pw_name)
            f.write("per_listener_settings false\n"
                    "allow_anonymous true\n"
                    "persistence false\n"
                    "log_dest file %s\n"
                    "log_type error\nlog_type warning\nlog_type notice\n"
                    "listener %d 127.0.0.1\n"
                    "cafile %s\ncertfile %s\nkeyfile %s\n"
                    "tls_version tlsv1.2\n"
                    % (os.path.join(self.state_dir, "mosquitto.log"), self.port,
                       os.path.join(pki, "ca.pem"), os.path.join(pki, "server.pem"),
                       os.path.join(pki, "server.key")))

    def start(self):
        """Starts mosquitto (again on the same port after stop) and waits until it listens."""
        self._write_conf()
        self.process = self._spawn(["mosquitto", "-c", self.conf])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("mosquitto exited with %s" % self.process.returncode)
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.2):
                    break
            except OSError:
                time.sleep(0.05)
        else:
            raise RuntimeError("mosquitto did not listen on %d" % self.port)
        if self.client is None:
            self._connect_client()

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    @property
    def running(self):
        return self.process is not None and self.process.poll() is None

    def shutdown(self):
        if self.client is not None:
            self.client.loop_stop()
            self.client.disconnect()
            self.client = None
        self.stop()

    def _connect_client(self):
        client = mqtt.Client(client_id="ombrel-test-cloud", clean_session=True)
        client.tls_set(ca_certs=os.path.join(self.pki_dir, "ca.pem"), cert_reqs=ssl.CERT_REQUIRED)
        client.reconnect_delay_set(min_delay=1, max_delay=2)
        client.on_connect = self._on_connect
        client.on_message = self._on_message
        connected = threading.Event()
        client.user_data_set(connected)
        client.connect("127.0.0.1", self.port, keepalive=30)
        client.loop_start()
        if not connected.wait(30):
            raise RuntimeError("test cloud could not connect to its broker")
        self.client = client

    def _on_connect(self, client, connected, flags, rc):
        with self._lock:
            topics = list(self._subscriptions)
        for topic in topics:
            client.subscribe(topic, qos=1)
        connected.set()

    def _on_message(self, client, userdata, message):
        with self._lock:
            handlers = [fn for pattern, fns in self._subscriptions.items()
                        if mqtt.topic_matches_sub(pattern, message.topic) for fn in fns]
        for fn in handlers:
            fn(message.topic, message.payload)

    def subscribe(self, pattern, fn):
        """Calls fn(topic, payload) for every message on topics matching pattern."""
        with self._lock:
            self._subscriptions.setdefault(pattern, []).append(fn)
        if self.client is not None:
            self.client.subscribe(pattern, qos=1)

    def publish(self, topic, payload, qos=1):
        if isinstance(payload, str):
            payload = payload.encode("utf-8")
        info = self.client.publish(topic, payload, qos=qos)
        info.wait_for_publish(5)
        return info.is_published()
