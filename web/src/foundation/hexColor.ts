/** "#" and six lower-case hexadecimal digits: how every stored colour is written. */
export const HEX6 = /^#[0-9a-f]{6}$/;

export function isHexColor(value: unknown): value is string {
  return typeof value === 'string' && HEX6.test(value);
}
