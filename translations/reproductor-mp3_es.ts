<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="es">
<context>
    <name>ApplicationAdaptor</name>
    <message>
        <source>Acción desconocida: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No es un archivo de este equipo: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Uso: reproductor-mp3 [opciones] [archivo o carpeta...]
Reproductor de archivos MP3 y editor de etiquetas ID3v1.

Con un archivo MP3 o una carpeta (una ruta o un URI file://), la ventana los muestra como si
se hubiera llegado a ellos por las listas: el archivo queda elegido, con su etiqueta a la
vista, y se reproduce. Si se dan varios, se muestra el primero. Si el programa ya está
abierto, es su ventana la que los muestra, y esta orden termina enseguida.

Opciones:
  -e, --edit     Muestra el archivo sin reproducirlo, para editar su etiqueta.
  -h, --help     Muestra esta ayuda y termina.
  -v, --version  Muestra la versión del programa y termina.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>opción desconocida «%1»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reproductor-mp3: %1
Pruebe «reproductor-mp3 --help» para ver las opciones.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAcerca</name>
    <message>
        <source>Acerca de Dorsk&apos;s MP3 Player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Icono de Dorsk&apos;s MP3 Player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproductor Básico de Archivos MP3.
Versión %1. Software libre, licencia GPL 3+.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Aceptar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cierra esta ventana</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmMP3Player</name>
    <message>
        <source>Dorsk&apos;s MP3 Player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tiempo Total:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;brir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tiempo Transcurrido:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descripción del Archivo:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guardar &amp;Tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Título:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Artista:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Á&amp;lbum:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;ño:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Comentarios:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Género:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acerca de...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Salir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unidad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El lugar que se recorre: la carpeta personal, el sistema de archivos u otro disco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unidades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carpetas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La ruta de la carpeta abierta y sus subcarpetas; Intro o doble clic abre una carpeta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archivos MP3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Los archivos MP3 de la carpeta abierta; al elegir uno se muestra su etiqueta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abre el archivo elegido en el reproductor, o lo cierra si ya está abierto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproductor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproducir o pausar, detener, posición, volumen y silencio del archivo abierto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Género</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Géneros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Código de género</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El número del género en la etiqueta; 0 si no tiene género</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escribe la etiqueta en el archivo elegido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hay disco en la unidad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El dispositivo aún no está preparado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carpeta no disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede abrir la carpeta «%1»: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no es un archivo de este equipo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No es un archivo de este equipo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede abrir: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No es un archivo MP3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambios sin guardar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Los cambios de la etiqueta no se han guardado. ¿Desea descartarlos para mostrar «%1»?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no es un archivo MP3 ni una carpeta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no se puede abrir su carpeta: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>es un archivo oculto y la lista de archivos no lo muestra</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la lista de archivos de su carpeta no lo muestra</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede mostrar «%1»: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ruta no disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>¿Está seguro de finalizar el reproductor de MP3.?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP3 Tag Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esperando al disco…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El disco todavía no ha respondido. La etiqueta de «%1» aparecerá en cuanto se pueda leer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No tag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No puedes guardar en un archivo ya abierto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no hay ningún archivo seleccionado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se pudo guardar el tag en «%1»: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>«%1» ya no está en la carpeta: se ha borrado o se le ha cambiado el nombre. Los cuadros siguen mostrando su etiqueta, pero «Guardar Tag» no la escribirá en ningún otro archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo ya no está</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rellenar con la etiqueta ID3v2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rellenado con la etiqueta ID3v2.%1 del archivo; se escribirá al pulsar «Guardar Tag»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>La etiqueta ID3v2 nombra el género «%1», que esta lista no tiene: el género se queda como estaba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El disco todavía no ha respondido. La carpeta aparecerá en las listas en cuanto se pueda leer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>player::PlaybackFailure</name>
    <message>
        <source>El archivo no existe, no se puede leer o está dañado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo no es un MP3 válido o su formato no es compatible.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No tiene permiso para leer el archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede acceder a la ubicación del archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo no contiene sonido: no es un MP3 válido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Es una carpeta, no un archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No es un archivo normal (es una tubería, un dispositivo o un socket).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Falta el módulo de reproducción del programa o está dañado. Vuelva a instalar el programa.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hay ningún decodificador instalado para este formato. Instale el paquete %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hay ninguna salida de sonido disponible: compruebe que el servidor de sonido (PulseAudio o PipeWire) está en marcha o que hay un dispositivo de sonido conectado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El reproductor no puede abrir el archivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se puede reproducir el archivo:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>player::PlayerControls</name>
    <message>
        <source>%1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controles del reproductor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproduce o pausa el archivo abierto (Espacio)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detiene la reproducción y vuelve al principio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detener</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posición</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volumen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volumen del sonido, en tanto por ciento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quita o devuelve el sonido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silenciar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproducir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activar sonido</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>remote::MprisPlayerAdaptor</name>
    <message>
        <source>Solo se abren URI file://</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hay ventana que lo muestre</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>text::ProgramName</name>
    <message>
        <source>Reproductor MP3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>text::SystemErrorText</name>
    <message>
        <source>error desconocido (%1 %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hay demasiados archivos abiertos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no hay memoria suficiente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el dispositivo no está disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error del sistema %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::FileList</name>
    <message>
        <source>Abierto en el reproductor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::FolderFailureReason</name>
    <message>
        <source>no tiene permiso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la carpeta ya no existe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ya no es una carpeta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error de lectura del disco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sus enlaces forman un ciclo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>su ruta es demasiado larga</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la carpeta de red ya no está disponible</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::Id3v2Notice</name>
    <message>
        <source>Este archivo también tiene una etiqueta %1 al principio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Este archivo también tiene una etiqueta %1 al principio, con el título «%2».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
La mayoría de los reproductores muestran esa etiqueta en lugar de esta, así que lo que se cambie aquí no es lo que ellos mostrarán.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parte de la etiqueta %1 no se ha podido leer: trae datos comprimidos que ocuparían demasiado al descomprimirlos, y se han dejado sin leer. Al programa no le pasa nada; la etiqueta ID3v1 y el sonido del archivo no se ven afectados.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::MessageBoxDialogs</name>
    <message>
        <source>Sí</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::OutsidePath</name>
    <message>
        <source>no existe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no tiene permiso para leerlo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::PlaybackPanel</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abierto: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::SaveFailure</name>
    <message>
        <source>no es un archivo normal, sino una carpeta o un dispositivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo cambió mientras se guardaba</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo se ha sustituido por otro desde que se eligió; elíjalo de nuevo en la lista para ver la etiqueta que tiene ahora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>otro programa está escribiendo en el archivo; vuelva a intentarlo cuando termine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo ya no existe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la carpeta del archivo ya no existe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no tiene permiso para modificar el archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el disco es de solo lectura</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>es una carpeta, no un archivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el disco está lleno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo es demasiado grande</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo está en uso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>otro programa tiene el archivo bloqueado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error de lectura o escritura en el disco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la ruta tiene demasiados enlaces simbólicos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el nombre o la ruta del archivo es demasiado largo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el archivo de red ya no está disponible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>el sistema de archivos no admite esta operación</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>la operación fue interrumpida</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>El archivo es de otro usuario: pídale permiso para modificarlo, o copie el archivo a su carpeta personal y guarde la etiqueta en la copia.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quite la protección contra escritura del archivo (en sus propiedades, «Permisos») y vuelva a intentarlo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Si es una tarjeta o una memoria con el seguro contra escritura puesto, quítelo y vuelva a intentarlo; si no, copie el archivo a un disco en el que se pueda escribir y guarde la etiqueta allí.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tampoco se pudo dejar el archivo como estaba: ya tiene la etiqueta nueva, aunque puede que no haya llegado a escribirse en el disco.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tampoco se pudo dejar el archivo como estaba: ahora no termina en ninguna etiqueta.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tampoco se pudo dejar el archivo como estaba: ahora termina en una etiqueta que no es ni la anterior ni la nueva, con el título «%1».</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::StandardGenre</name>
    <message>
        <source>sin género</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::TagFieldHints</name>
    <message>
        <source>«%1»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambiado: en el archivo está vacío</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambiado: el archivo tiene %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se guardarán %1 de %2 caracteres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 no cabe en la etiqueta y se guardará como «?»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 no caben en la etiqueta y se guardarán como «?»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>En la numeración estándar de ID3v1, que usan otros reproductores, el %1 no es ningún género</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Otros reproductores, con la numeración estándar de ID3v1, muestran el %1 como %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No se guardará tal como está escrito</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pista %1 (ID3v1.1): se perderá al guardar, porque el comentario pasa de %2 caracteres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pista %1 (ID3v1.1): se conserva al guardar mientras el comentario no pase de %2 caracteres</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cambiado: el archivo no tiene ninguno de estos géneros</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
