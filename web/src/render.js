// The surface drawn by the browser itself into a PNG: its elements, styles
// included, as an SVG image drawn on a canvas, which encodes it.

export async function renderSurface(root, scale = 1) {
  const width = Math.ceil(root.offsetWidth * scale);
  const height = Math.ceil(root.offsetHeight * scale);
  if (!(scale > 0) || width <= 0 || height <= 0 || width > 32767 || height > 32767) return null;
  const doc = root.ownerDocument;
  const style = doc.getElementById('paperlet-style')?.textContent ?? '';
  const copy = root.cloneNode(true);
  copy.style.transform = `scale(${scale})`;
  copy.style.transformOrigin = '0 0';
  const xml = new XMLSerializer().serializeToString(copy);
  const styleXml = new XMLSerializer().serializeToString(Object.assign(doc.createElement('style'), { textContent: style }));
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">` +
    `<foreignObject width="100%" height="100%"><div xmlns="http://www.w3.org/1999/xhtml">${styleXml}${xml}</div>` +
    '</foreignObject></svg>';
  const image = new Image();
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  await image.decode();
  const canvas = doc.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').drawImage(image, 0, 0);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
  return new Uint8Array(await blob.arrayBuffer());
}
