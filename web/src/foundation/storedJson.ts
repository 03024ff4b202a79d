// The one writer of the JSON texts the app keeps in storage.
//
// Storage counts a value at one byte a character while the engine holds its text in Latin-1, and
// at two bytes for every character once it does not: one "ż" in a list of entries doubles the
// whole list. Outside its strings a JSON text has only ASCII characters; inside them every
// character beyond Latin-1 (a surrogate pair as two) can be written as a \u escape, and the C1
// controls too, since a Latin-1 decoder would read their bytes as other characters. The text is
// then decoded from bytes, so the engine keeps it in Latin-1 even where its parts came from a
// text it held at two bytes. A Polish letter costs six bytes instead of every character two; a
// text mostly in another script, where escapes would cost more, keeps its plain form. Either
// form parses to the same values.

const HEX = [...'0123456789abcdef'].map((c) => c.charCodeAt(0));
const BACKSLASH = 0x5c;
const LETTER_U = 0x75;

const latin1 = new TextDecoder('latin1');

function needsEscape(code: number): boolean {
  return code > 0xff || (code >= 0x80 && code <= 0x9f);
}

/** What storage counts for a value: one byte a character when all are Latin-1, else two. */
export function storedTextBytes(text: string): number {
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) > 0xff) return 2 * text.length;
  return text.length;
}

function escapedLatin1(json: string, escapes: number): string {
  const bytes = new Uint8Array(json.length + 5 * escapes);
  let at = 0;
  for (let i = 0; i < json.length; i++) {
    const code = json.charCodeAt(i);
    if (!needsEscape(code)) {
      bytes[at++] = code;
      continue;
    }
    bytes[at++] = BACKSLASH;
    bytes[at++] = LETTER_U;
    for (let shift = 12; shift >= 0; shift -= 4) bytes[at++] = HEX[(code >> shift) & 0xf];
  }
  return latin1.decode(bytes);
}

/**
 * A JSON text in the form storage keeps in fewer bytes: as it is, or with every character beyond
 * Latin-1 escaped and held in Latin-1. Only for texts that are JSON: elsewhere an escape would
 * change the value.
 */
export function compactJsonText(json: string): string {
  let wide = 0;
  let c1 = 0;
  for (let i = 0; i < json.length; i++) {
    const code = json.charCodeAt(i);
    if (code > 0xff) wide++;
    else if (code >= 0x80 && code <= 0x9f) c1++;
  }
  // Only Latin-1 already: the same characters, held at one byte each. C1 controls are left as
  // they are rather than escaped (the engine keeps them at one byte where it can).
  if (wide === 0) return c1 === 0 ? escapedLatin1(json, 0) : json;
  const escapes = wide + c1;
  return json.length + 5 * escapes < 2 * json.length ? escapedLatin1(json, escapes) : json;
}

/** The stored text of a value: its JSON (compact, no indentation) in the smaller stored form. */
export function storedJsonText(value: unknown): string {
  const json = JSON.stringify(value) as string | undefined;
  // What has no JSON form is stored as the storage writes it (its text form).
  return json === undefined ? String(json) : compactJsonText(json);
}

/** A stored text that may or may not be JSON: JSON in the smaller form, anything else as it is. */
export function compactIfJson(text: string): string {
  try {
    JSON.parse(text);
  } catch {
    return text;
  }
  return compactJsonText(text);
}
