// CSS colour texts as "#rrggbb": the named colours, rgb()/rgba() and hsl()/hsla() in the
// comma and the space syntax. Alpha is read (so a malformed one is refused) and dropped:
// the colour field and the PDF's charts take opaque "#rrggbb" only.
import namedColors from 'color-name';

const NUMBER = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:e[+-]?\d+)?$/;
const FUNCTION = /^(rgba?|hsla?)\((.*)\)$/;

type Token = { kind: 'number'; value: number } | { kind: 'percentage'; value: number } | { kind: 'none' };

const ANGLE_UNITS: Readonly<Record<string, number>> = {
  deg: 1,
  grad: 360 / 400,
  rad: 180 / Math.PI,
  turn: 360,
};

function readNumber(text: string): number | null {
  if (!NUMBER.test(text)) return null;
  const n = Number(text);
  return Number.isFinite(n) ? n : null;
}

function readToken(text: string, allowNone: boolean): Token | null {
  if (text === 'none') return allowNone ? { kind: 'none' } : null;
  if (text.endsWith('%')) {
    const n = readNumber(text.slice(0, -1));
    return n === null ? null : { kind: 'percentage', value: n };
  }
  const n = readNumber(text);
  return n === null ? null : { kind: 'number', value: n };
}

/** The hue in degrees: a plain number or an angle with its unit. */
function readHue(text: string, allowNone: boolean): number | null {
  if (text === 'none') return allowNone ? 0 : null;
  const unit = /(deg|grad|rad|turn)$/.exec(text);
  const n = readNumber(unit ? text.slice(0, -unit[1].length) : text);
  return n === null ? null : n * (unit ? ANGLE_UNITS[unit[1]] : 1);
}

function clamp(n: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, n));
}

function hexByte(n: number): string {
  // Halves go up.
  return clamp(Math.round(n), 0, 255).toString(16).padStart(2, '0');
}

function rgbHex(r: number, g: number, b: number): string {
  return `#${hexByte(r)}${hexByte(g)}${hexByte(b)}`;
}

/**
 * HSL (hue in degrees, any real number; saturation and lightness in percent, held to 0–100)
 * as "#rrggbb". The hue is brought into 0–360 first, so a negative hue works.
 */
export function hslToRgbHex(h: number, s: number, l: number): string {
  const S = clamp(s, 0, 100) / 100;
  const L = clamp(l, 0, 100) / 100;
  const C = (1 - Math.abs(2 * L - 1)) * S;
  const H = (((h % 360) + 360) % 360) / 60;
  const X = C * (1 - Math.abs((H % 2) - 1));
  let rgb: [number, number, number];
  if (H < 1) rgb = [C, X, 0];
  else if (H < 2) rgb = [X, C, 0];
  else if (H < 3) rgb = [0, C, X];
  else if (H < 4) rgb = [0, X, C];
  else if (H < 5) rgb = [X, 0, C];
  else rgb = [C, 0, X];
  const m = L - C / 2;
  return rgbHex((rgb[0] + m) * 255, (rgb[1] + m) * 255, (rgb[2] + m) * 255);
}

/**
 * The arguments of a colour function: three values and an optional alpha, either all
 * separated by commas or separated by spaces with "/" before the alpha.
 */
function splitArguments(body: string): { values: string[]; alpha: string | null; modern: boolean } | null {
  const text = body.trim();
  if (text.includes(',')) {
    const parts = text.split(',').map((p) => p.trim());
    if (parts.length !== 3 && parts.length !== 4) return null;
    if (parts.some((p) => p === '' || /\s|\//.test(p))) return null;
    return { values: parts.slice(0, 3), alpha: parts[3] ?? null, modern: false };
  }
  const [main, alpha, ...rest] = text.split('/');
  if (rest.length > 0) return null;
  const values = main.trim().split(/\s+/);
  if (values.length !== 3 || values[0] === '') return null;
  if (alpha !== undefined && !/^\S+$/.test(alpha.trim())) return null;
  return { values, alpha: alpha === undefined ? null : alpha.trim(), modern: true };
}

function rgbFunction(values: string[], modern: boolean): string | null {
  const channels: number[] = [];
  for (const text of values) {
    const token = readToken(text, modern);
    if (token === null) return null;
    if (token.kind === 'none') channels.push(0);
    else channels.push(token.kind === 'percentage' ? (clamp(token.value, 0, 100) * 255) / 100 : token.value);
  }
  return rgbHex(channels[0], channels[1], channels[2]);
}

function hslFunction(values: string[], modern: boolean): string | null {
  const hue = readHue(values[0], modern);
  if (hue === null) return null;
  const percents: number[] = [];
  for (const text of values.slice(1)) {
    const token = readToken(text, modern);
    if (token === null) return null;
    // The comma syntax asks for percentages; the space syntax also takes plain numbers.
    if (token.kind === 'number' && !modern) return null;
    percents.push(token.kind === 'none' ? 0 : token.value);
  }
  return hslToRgbHex(hue, percents[0], percents[1]);
}

/**
 * A CSS colour text (already trimmed and lower-cased) as "#rrggbb", or null when it is no
 * named colour and no readable rgb()/rgba()/hsl()/hsla() form.
 */
export function cssColorToHex(text: string): string | null {
  const named = (namedColors as Readonly<Record<string, readonly [number, number, number]>>)[text];
  if (named && Object.prototype.hasOwnProperty.call(namedColors, text)) return rgbHex(named[0], named[1], named[2]);
  const call = FUNCTION.exec(text);
  if (!call) return null;
  const args = splitArguments(call[2]);
  if (!args) return null;
  if (args.alpha !== null && readToken(args.alpha, args.modern) === null) return null;
  return call[1].startsWith('rgb') ? rgbFunction(args.values, args.modern) : hslFunction(args.values, args.modern);
}
