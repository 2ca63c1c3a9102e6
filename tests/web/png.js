// Reads the PNG screenshots Chromium writes (8-bit RGB or RGBA, not
// interlaced) into RGBA pixels, with Node's own zlib.
'use strict';
const zlib = require('zlib');

function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, colourType = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unsupported PNG');
      colourType = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const channels = colourType === 6 ? 4 : colourType === 2 ? 3 : 0;
  if (!channels) throw new Error('unsupported PNG colour type ' + colourType);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba: out };
}

// The checks of the desktop's screenshot test, on the same 800 × 480 layout.
function pictureFacts(png) {
  const { width, height, rgba } = png;
  const at = (x, y) => (y * width + x) * 4;
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) colours.add(((rgba[i] >> 3) << 10) | ((rgba[i + 1] >> 3) << 5) | (rgba[i + 2] >> 3));
  const count = (x0, y0, x1, y1, match) => {
    let n = 0;
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) n += match(rgba, at(x, y)) ? 1 : 0;
    return n;
  };
  const cyan = (p, i) => p[i] < 140 && p[i + 1] > 160 && p[i + 2] > 200;
  const yellow = (p, i) => p[i] > 200 && p[i + 1] > 170 && p[i + 2] < 90;
  const flame = (p, i) => p[i] > 200 && p[i + 1] > 90 && p[i + 2] < 80;
  return {
    width, height, colours: colours.size,
    playButton: count(260, 165, 540, 235, cyan),
    position: count(160, 45, 250, 85, yellow),
    laps: count(560, 45, 640, 85, yellow),
    nitroFlame: count(670, 350, 730, 415, flame),
  };
}

module.exports = { decodePng, pictureFacts };
