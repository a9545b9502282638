// The page around the viewer: loads the program (pltview.js, pltview.wasm)
// and the first plot, queues the page's keyboard and pointer events for the
// program to take at its polling points, shows its frames in canvas#screen,
// and carries the page's controls (open, listing, screenshot, 350-line
// screen) to it. The program's side of every call is
// src/platform/web/display_web.cpp.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), stage = $('stage'), message = $('message');
  const context = canvas.getContext('2d', { alpha: false });
  const dir = '/plot';

  // ?plot=NAME&keys=TOKENS&ega=1&scale=N. A '+' stays a '+' (key tokens
  // use it); spaces come as %20.
  const params = {};
  for (const part of location.search.replace(/^\?/, '').split('&')) {
    if (!part) continue;
    const eq = part.indexOf('=');
    const name = eq < 0 ? part : part.slice(0, eq);
    try {
      params[name] = eq < 0 ? '' : decodeURIComponent(part.slice(eq + 1));
    } catch (e) {
      params[name] = '';
    }
  }
  const scale = /^([1-9]|1[0-6])$/.test(params.scale || '') ? Number(params.scale) : 0;

  // What the next run is started with.
  const current = {
    plot: baseName(params.plot || 'DEMO.PLT'),
    ega: params.ega === '1',
    keys: (params.keys || '').replace(/\s+/g, ' ').trim(),
  };
  $('ega').checked = current.ega;

  // Input for the program, taken in order, and the page's requests (open,
  // restart, screenshot). Either ends the program's sleep.
  const events = [], requests = [];
  let sleeper = null;
  function wake() {
    if (!sleeper) return;
    const s = sleeper;
    sleeper = null;
    clearTimeout(s.timer);
    s.wakeUp(1);  // woken by input
  }
  function post(queue, item) {
    queue.push(item);
    if (sleeper) Promise.resolve().then(wake);
  }
  let nextRun = null;   // the arguments of the run asked for
  let running = false;
  let listingWatch = null;
  const captures = new Map();  // screenshot name -> what to do with it
  let captureCount = 0;

  const api = {
    shots: {},              // shot: tokens: name -> {width, height, data}
    firstPictureMs: null,   // from navigation start to the first frame shown
    presents: 0,
    presentLog: [],         // when the latest frames were shown
    lastPollMs: null,       // when the program last took events (not while drawing)
    // The screen as the program drew it (no mouse cursor), at its next
    // polling point: {width, height, data (RGBA)}.
    capture() {
      const name = '\u0001capture' + (++captureCount);
      return new Promise((resolve) => {
        captures.set(name, resolve);
        post(requests, { kind: 3, name });
      });
    },
    // As if the file had been dropped on the page.
    open(name, bytes, lastModified) {
      openPlot(baseName(name), bytes, lastModified || Date.now());
    },
  };
  window.pltview = api;

  function baseName(path) {
    const name = String(path).split(/[\\/]/).pop().replace(/[\n\r]/g, '_');
    return name || 'PLOT.PLT';
  }
  function withExtension(name, ext) {
    const dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + ext;
  }
  function setStatus(text) { $('status').textContent = text; }
  // The text console's colours come as the terminal's escape sequences
  // (SGR): shown in the PC's text colours.
  const ansiColours = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa',
                       '#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
  function say(text, isError) {
    const out = $('console');
    const line = document.createElement('div');
    if (isError) line.className = 'err';
    let style = {};
    for (const piece of text.split(/(\x1b\[[0-9;]*m)/)) {
      const sgr = /^\x1b\[([0-9;]*)m$/.exec(piece);
      if (sgr) {
        for (const n of sgr[1].split(';').map(Number)) {
          if (n === 0) style = {};
          else if (n === 5) style.blink = true;
          else if (n >= 30 && n <= 37) style.color = ansiColours[n - 30];
          else if (n >= 90 && n <= 97) style.color = ansiColours[n - 90 + 8];
          else if (n >= 40 && n <= 47) style.background = ansiColours[n - 40];
        }
        continue;
      }
      if (!piece) continue;
      const span = document.createElement('span');
      span.textContent = piece;
      if (style.color) span.style.color = style.color;
      if (style.background) span.style.background = style.background;
      if (style.blink) span.className = 'blink';
      line.appendChild(span);
    }
    out.appendChild(line);
    while (out.childNodes.length > 200) out.removeChild(out.firstChild);
    out.scrollTop = out.scrollHeight;
  }
  function showMessage(text) { message.textContent = text; }

  // --- the plot file system -----------------------------------------------------

  // The plot goes into an empty working directory, with its own date, so
  // the program shows the name and date it would show for the file itself.
  function installPlot(name, bytes, lastModified) {
    const FS = Module.FS;
    for (const entry of FS.readdir(dir)) {
      if (entry !== '.' && entry !== '..') FS.unlink(dir + '/' + entry);
    }
    FS.writeFile(dir + '/' + name, bytes);
    FS.utime(dir + '/' + name, lastModified, lastModified);
    current.plot = name;
  }

  function runArguments(listing) {
    const args = [];
    if (current.ega) args.push('--ega');
    if (scale) args.push('--scale', String(scale));
    if (current.keys) args.push('--keys', current.keys);
    args.push('--', current.plot);
    if (listing) args.push(listing);
    current.keys = '';  // the script drives the first run only
    return args.join('\n');
  }

  // A new run as soon as the program can take it: at once when none is
  // running, else the running one is ended first.
  function restart(listing) {
    nextRun = runArguments(listing);
    if (running) post(requests, { kind: 2 });
    else if (sleeper) Promise.resolve().then(wake);
  }

  function openPlot(name, bytes, lastModified) {
    if (running || !Module.calledRun) {
      post(requests, { kind: 1, name, bytes, lastModified });
    } else {
      installPlot(name, bytes, lastModified);
      restart();
    }
  }

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.textContent = name;
    $('downloads').appendChild(a);
    return a;
  }

  // The listing is complete once the program has closed it.
  function watchListing(path) {
    if (listingWatch) clearInterval(listingWatch);
    listingWatch = setInterval(() => {
      const FS = Module.FS;
      let exists = true;
      try { FS.stat(path); } catch (e) { exists = false; }
      const open = FS.streams.some((s) => s && s.path === path);
      if (!exists || open) return;
      clearInterval(listingWatch);
      listingWatch = null;
      const bytes = FS.readFile(path);
      download(baseName(path), new Blob([bytes], { type: 'application/octet-stream' })).click();
    }, 200);
  }

  // --- controls ------------------------------------------------------------------

  function readFile(file) {
    file.arrayBuffer().then((buffer) => {
      openPlot(baseName(file.name), new Uint8Array(buffer), file.lastModified);
    });
  }
  $('open').addEventListener('click', (e) => { e.currentTarget.blur(); $('file').click(); });
  $('file').addEventListener('change', (e) => {
    if (e.target.files.length) readFile(e.target.files[0]);
    e.target.value = '';
  });
  $('listing').addEventListener('click', (e) => {
    e.currentTarget.blur();
    if (!Module.calledRun) return;
    const name = withExtension(current.plot, '.LST');
    try { Module.FS.unlink(dir + '/' + name); } catch (err) { /* none yet */ }
    restart(name);
    watchListing(dir + '/' + name);
  });
  $('shot').addEventListener('click', (e) => {
    e.currentTarget.blur();
    const name = withExtension(current.plot, '.png');
    captures.set(name, (shot) => {
      toBlob(shot, (blob) => download(name, blob).click());
    });
    post(requests, { kind: 3, name });
  });
  $('ega').addEventListener('change', (e) => {
    e.currentTarget.blur();
    current.ega = e.currentTarget.checked;
    if (Module.calledRun) restart();
  });

  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    if (!document.body.classList.contains('dragging')) {
      document.body.classList.add('dragging');
      showMessage('Drop a .PLT file to open it');
    }
  });
  document.addEventListener('dragleave', (e) => {
    if (e.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length) readFile(e.dataTransfer.files[0]);
  });

  // --- keyboard --------------------------------------------------------------------

  const modifiers = { shiftLeft: false, shiftRight: false, ctrl: false, alt: false,
                      caps: false, num: false, scroll: false };
  function noteModifiers(e, down) {
    if (e.code === 'ShiftLeft') modifiers.shiftLeft = down;
    if (e.code === 'ShiftRight') modifiers.shiftRight = down;
    if (!e.shiftKey) modifiers.shiftLeft = modifiers.shiftRight = false;
    modifiers.ctrl = e.ctrlKey;
    modifiers.alt = e.altKey && !e.getModifierState('AltGraph');
    modifiers.caps = e.getModifierState('CapsLock');
    modifiers.num = e.getModifierState('NumLock');
    modifiers.scroll = e.getModifierState('ScrollLock');
  }
  const modifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS',
                                'CapsLock', 'NumLock', 'ScrollLock', 'Fn']);
  // Keys the browser keeps: reload, full screen, developer tools.
  function browserKey(e) {
    return e.key === 'F5' || e.key === 'F11' || e.key === 'F12' ||
           (e.ctrlKey && (e.key === 'r' || e.key === 'R'));
  }
  function inControl(e) {
    return e.target instanceof HTMLInputElement || e.target instanceof HTMLButtonElement ||
           e.target instanceof HTMLSelectElement || e.target instanceof HTMLTextAreaElement;
  }
  window.addEventListener('keydown', (e) => {
    noteModifiers(e, true);
    if (inControl(e) || e.metaKey || modifierKeys.has(e.key)) return;
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process' || e.key === 'Unidentified') return;
    if (!running) {
      if (document.body.dataset.state === 'ended' && (e.key === 'Enter' || e.key === ' ')) {
        e.preventDefault();
        restart();
      }
      return;
    }
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                 (e.getModifierState('AltGraph') ? 8 : 0);
    post(events, { kind: 1, ints: [mods, 0, 0, 0], key: e.key, code: e.code });
    if (!browserKey(e)) e.preventDefault();
  });
  window.addEventListener('keyup', (e) => noteModifiers(e, false));
  window.addEventListener('blur', () => {
    modifiers.shiftLeft = modifiers.shiftRight = modifiers.ctrl = modifiers.alt = false;
    releaseButtons();
  });

  // --- pointer (in device pixels of the stage) ---------------------------------------

  let buttons = 0, lastX = 0, lastY = 0;
  function stagePoint(e) {
    const r = stage.getBoundingClientRect(), k = window.devicePixelRatio || 1;
    lastX = Math.floor((e.clientX - r.left) * k);
    lastY = Math.floor((e.clientY - r.top) * k);
  }
  // DOM button bits are the mouse driver's: 1 left, 2 right, 4 middle.
  function pointer(e) {
    stagePoint(e);
    if (!running) return;
    const now = e.buttons & 7;
    post(events, { kind: 2, ints: [lastX, lastY, 0, 0] });
    for (const bit of [1, 2, 4]) {
      if ((now & bit) !== (buttons & bit)) {
        post(events, { kind: 3, ints: [lastX, lastY, bit, now & bit ? 1 : 0] });
      }
    }
    buttons = now;
  }
  function releaseButtons() {
    for (const bit of [1, 2, 4]) {
      if (buttons & bit) post(events, { kind: 3, ints: [lastX, lastY, bit, 0] });
    }
    buttons = 0;
  }
  stage.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    stage.setPointerCapture(e.pointerId);
    if (!running && document.body.dataset.state === 'ended') {
      restart();
      return;
    }
    pointer(e);
  });
  stage.addEventListener('pointermove', pointer);
  stage.addEventListener('pointerup', pointer);
  stage.addEventListener('pointercancel', releaseButtons);
  stage.addEventListener('pointerleave', () => { if (running) post(events, { kind: 6, ints: [0, 0, 0, 0] }); });
  stage.addEventListener('contextmenu', (e) => e.preventDefault());
  // Wheel notches, away from the user positive; a notch is about 100 pixels
  // of scrolling (3 lines), and a touchpad's small steps add up to one.
  let wheelRest = 0;
  stage.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (!running) return;
    stagePoint(e);
    const perNotch = e.deltaMode === 0 ? 100 : e.deltaMode === 1 ? 3 : 1;
    wheelRest -= e.deltaY / perNotch;
    const notches = Math.trunc(wheelRest);
    if (!notches) return;
    wheelRest -= notches;
    post(events, { kind: 5, ints: [lastX, lastY, notches, 0] });
  }, { passive: false });
  stage.addEventListener('auxclick', (e) => e.preventDefault());

  function queueArea() {
    const k = window.devicePixelRatio || 1;
    post(events, { kind: 4, ints: [Math.round(stage.clientWidth * k),
                                  Math.round(stage.clientHeight * k), 0, 0] });
  }
  window.addEventListener('resize', queueArea);

  // --- pictures --------------------------------------------------------------------------

  let image = null;
  // A screenshot as PNG, each pixel a scale x scale square.
  function toBlob(shot, done) {
    const c = document.createElement('canvas');
    c.width = shot.width;
    c.height = shot.height;
    c.getContext('2d').putImageData(new ImageData(shot.data, shot.width, shot.height), 0, 0);
    const k = shot.scale || 1;
    if (k === 1) {
      c.toBlob(done, 'image/png');
      return;
    }
    const big = document.createElement('canvas');
    big.width = shot.width * k;
    big.height = shot.height * k;
    const g = big.getContext('2d');
    g.imageSmoothingEnabled = false;
    g.drawImage(c, 0, 0, big.width, big.height);
    big.toBlob(done, 'image/png');
  }

  // --- sound -------------------------------------------------------------------------------

  const sound = { context: null, oscillator: null, gain: null, hertz: 0 };

  // --- the program's side ---------------------------------------------------------------

  const Module = window.Module = {
    print: (text) => say(text, false),
    printErr: (text) => say(text, true),
    // The program never waits for typed lines here: end of input.
    stdin: () => null,
    preRun: [],
    pltPage: {
      open(width, height) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        queueArea();
      },
      close() {},
      present(rgba, width, height) {
        image.data.set(Module.HEAPU8.subarray(rgba, rgba + width * height * 4));
        context.putImageData(image, 0, 0);
        const now = performance.now();
        if (api.firstPictureMs === null) api.firstPictureMs = now;
        api.presentLog.push(now);
        if (api.presentLog.length > 50) api.presentLog.shift();
        ++api.presents;
      },
      place(x, y, w, h) {
        const k = window.devicePixelRatio || 1;
        canvas.style.left = x / k + 'px';
        canvas.style.top = y / k + 'px';
        canvas.style.width = w / k + 'px';
        canvas.style.height = h / k + 'px';
      },
      setTitle(title) { document.title = title; },
      nextEvent(ints, text, cap) {
        api.lastPollMs = performance.now();
        const e = events.shift();
        if (!e) return 0;
        for (let i = 0; i < 4; ++i) Module.HEAP32[(ints >> 2) + i] = e.ints[i];
        if (e.kind === 1) {
          const n = Module.lengthBytesUTF8(e.key);
          if (n + 2 > cap) return this.nextEvent(ints, text, cap);
          Module.stringToUTF8(e.key, text, cap);
          Module.stringToUTF8(e.code, text + n + 1, cap - n - 1);
        }
        return e.kind;
      },
      nextRequest(text, cap, all) {
        for (let i = 0; i < requests.length; ++i) {
          const r = requests[i];
          if (!all && r.kind === 3) continue;
          requests.splice(i, 1);
          if (r.kind === 1) {
            installPlot(r.name, r.bytes, r.lastModified);
            setStatus(r.name);
            Module.stringToUTF8(r.name, text, cap);
          } else if (r.kind === 3) {
            Module.stringToUTF8(r.name, text, cap);
          }
          return r.kind;
        }
        return 0;
      },
      liveFlags() {
        return (modifiers.shiftRight ? 0x01 : 0) | (modifiers.shiftLeft ? 0x02 : 0) |
               (modifiers.ctrl ? 0x04 : 0) | (modifiers.alt ? 0x08 : 0) |
               (modifiers.scroll ? 0x10 : 0) | (modifiers.num ? 0x20 : 0) |
               (modifiers.caps ? 0x40 : 0);
      },
      scriptDone() { document.body.dataset.script = 'done'; },
      sleep(ms, wakeUp) {
        sleeper = { wakeUp, timer: setTimeout(() => { sleeper = null; wakeUp(0); }, ms) };
      },
      // One turn of the event loop, without a timer's delay.
      yieldOnce(wakeUp) {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => wakeUp();
        channel.port2.postMessage(0);
      },
      runLength() { return nextRun === null ? -1 : Module.lengthBytesUTF8(nextRun); },
      takeRun(text, cap) {
        Module.stringToUTF8(nextRun, text, cap);
        nextRun = null;
        running = true;
        events.length = 0;
        buttons = 0;
        document.body.dataset.state = 'running';
        setStatus(current.plot + (current.ega ? ' · 640×350' : ''));
      },
      runEnded(code) {
        running = false;
        document.body.dataset.exit = String(code);
        if (!document.body.dataset.script) document.body.dataset.script = 'done';
        if (nextRun !== null) return;
        document.body.dataset.state = 'ended';
        showMessage('The viewer has ended' + (code ? ' (exit code ' + code + ')' : '') +
                    '.\nPress Enter or click here to start it again, or open another plot.');
      },
      screenshot(name, width, height, rgba, scale) {
        const shot = { width, height, scale,
                       data: new Uint8ClampedArray(Module.HEAPU8.slice(rgba, rgba + width * height * 4)) };
        const use = captures.get(name);
        if (use) {
          captures.delete(name);
          use(shot);
          return;
        }
        api.shots[name] = shot;
        toBlob(shot, (blob) => download(baseName(name), blob));
      },
      soundOpen() {
        const AudioContext = window.AudioContext || window.webkitAudioContext;
        if (!AudioContext) return false;
        try {
          sound.context = new AudioContext();
          sound.oscillator = sound.context.createOscillator();
          sound.oscillator.type = 'square';
          sound.gain = sound.context.createGain();
          sound.gain.gain.value = 0;
          sound.oscillator.connect(sound.gain).connect(sound.context.destination);
          sound.oscillator.start();
        } catch (e) {
          sound.context = null;
          return false;
        }
        return true;
      },
      soundTone(hertz) {
        if (!sound.context) return;
        sound.hertz = hertz;
        if (sound.context.state === 'suspended') sound.context.resume();
        if (hertz) sound.oscillator.frequency.value = hertz;
        sound.gain.gain.value = hertz ? 0.05 : 0;
      },
      soundPlaying() {
        return !!sound.context && sound.context.state === 'running' && sound.hertz !== 0;
      },
      soundClose() {
        if (sound.context) sound.context.close();
        sound.context = null;
        sound.hertz = 0;
      },
    },
  };

  // The first plot: from beside the page (the same origin only), with the
  // date the server gives it.
  function fetchPlot(name) {
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) {
      return Promise.reject(new Error(name + ': only plots beside the page can be opened'));
    }
    return fetch(url).then((response) => {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      const modified = Date.parse(response.headers.get('Last-Modified') || '');
      return response.arrayBuffer().then((buffer) => ({
        bytes: new Uint8Array(buffer),
        lastModified: Number.isNaN(modified) ? Date.now() : modified,
      }));
    });
  }
  const firstPlot = fetchPlot(params.plot || 'DEMO.PLT').catch((error) => ({ error }));
  Module.preRun.push(() => {
    Module.FS.mkdir(dir);
    Module.FS.chdir(dir);
    Module.addRunDependency('plot');
    firstPlot.then((plot) => {
      // Without it the program says the file is not there, as it would.
      if (plot.error) say(plot.error.message, true);
      else installPlot(current.plot, plot.bytes, plot.lastModified);
    }).finally(() => {
        nextRun = runArguments();
        Module.removeRunDependency('plot');
      });
  });

  const script = document.createElement('script');
  script.src = 'pltview.js';
  document.body.appendChild(script);
})();
