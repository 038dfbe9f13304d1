// The locator's map page. The program calls initialize (once the channel to it is open),
// codeAddress, GotoLatLng, PutMarker, ClearMarkers and ShowAddress; a click on the map goes to
// the hidden inputs LatValue and LngValue and from there to the program.
'use strict';

var map = null;
var markers = [];
var bridge = null;  // the program's side of the channel
var trackLine = null;  // a GPX track
var photoMarkers = [];  // the photos of the list placed on it

var pinIcon = L.icon({
  iconUrl: 'pin.svg',
  iconSize: [24, 36],
  iconAnchor: [12, 35],
  tooltipAnchor: [12, -22],
});

// A decimal text with a point and at most nine decimals, never an exponent.
function DecimalText(v) {
  var s = Number(v).toFixed(9).replace(/0+$/, '').replace(/\.$/, '');
  return s === '-0' ? '0' : s;
}

function initialize() {
  map = L.map('map_canvas', {
    center: [52.37718495, 4.903493476],
    zoom: 13,
    worldCopyJump: true,
  });
  map.attributionControl.setPrefix('Leaflet');
  var tiles = L.tileLayer(bridge.tiles, {maxZoom: 19, attribution: bridge.attribution});
  tiles.on('tileload', function () { bridge.tilesReached(true); });
  tiles.on('tileerror', function () { bridge.tilesReached(false); });
  tiles.addTo(map);
  map.on('click', function (e) {
    var p = e.latlng.wrap();
    var lat = document.getElementById('LatValue');
    var lng = document.getElementById('LngValue');
    lat.value = DecimalText(p.lat);
    lng.value = DecimalText(p.lng);
    PutMarker(lat.value, lng.value, '');
    bridge.positionClicked(lat.value, lng.value);
  });
}

// The program looks the address up and answers with ShowAddress when it finds it.
function codeAddress(address) {
  if (typeof address === 'string') bridge.geocode(address);
}

function ShowAddress(Lat, Lang) {
  map.setView([Lat, Lang], map.getZoom());
  PutMarker(Lat, Lang, DecimalText(Lat) + ',' + DecimalText(Lang));
}

function GotoLatLng(Lat, Lang) {
  map.setView([Lat, Lang], map.getZoom());
}

function PutMarker(Lat, Lang, Msg) {
  var marker = L.marker([Number(Lat), Number(Lang)], {icon: pinIcon, keyboard: false});
  // The tooltip is text, never markup.
  var tip = document.createElement('span');
  tip.textContent = String(Msg) + ' (' + Lat + ',' + Lang + ')';
  marker.bindTooltip(tip);
  marker.addTo(map);
  markers.push(marker);
}

// The track as [[lat, lng], ...]; the map shows all of it.
function ShowTrack(points) {
  if (trackLine) trackLine.remove();
  trackLine = null;
  if (!Array.isArray(points) || points.length === 0) return;
  trackLine = L.polyline(points, {color: '#d03a00', weight: 3, opacity: 0.85, interactive: false});
  trackLine.addTo(map);
  map.fitBounds(trackLine.getBounds(), {padding: [24, 24], maxZoom: 17});
}

// The placed photos as [[index, lat, lng, name], ...]; a click selects that photo.
function ShowPhotoMarkers(list) {
  for (var i = 0; i < photoMarkers.length; ++i) photoMarkers[i].remove();
  photoMarkers = [];
  if (!Array.isArray(list)) return;
  list.forEach(function (p) {
    var marker = L.circleMarker([Number(p[1]), Number(p[2])], {
      radius: 7, color: '#ffffff', weight: 2, fillColor: '#1f5fbf', fillOpacity: 1,
      bubblingMouseEvents: false,
    });
    var tip = document.createElement('span');
    tip.textContent = String(p[3]);
    marker.bindTooltip(tip);
    marker.on('click', function () { bridge.photoMarkerClicked(Number(p[0])); });
    marker.addTo(map);
    photoMarkers.push(marker);
  });
}

function ClearMarkers() {
  for (var i = 0; i < markers.length; ++i) markers[i].remove();
  markers = [];
}

window.addEventListener('load', function () {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    initialize();
    bridge.pageReady();
  });
});
