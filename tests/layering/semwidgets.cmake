# Fails when a target that must build without widgets reaches Qt Widgets,
# directly or through another target. The project is configured once more
# into BINARY with --graphviz and the whole graph is walked here: the
# per-target graphs can leave out what a dependency itself depends on.
# The control target must reach Qt Widgets: that proves the graph was read.
#
#   cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DTARGETS=a,b -DCONTROL=c -P semwidgets.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}"
          -DTORVENIX_TESTS=OFF "--graphviz=${BINARY}/deps.dot"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE saida)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring ${SOURCE} failed:\n${saida}")
endif()

# Node names and edges, as "nodeN".
file(STRINGS "${BINARY}/deps.dot" linhas)
set(nos)
foreach(linha IN LISTS linhas)
  if(linha MATCHES "^ *\"(node[0-9]+)\" \\[ label = \"([^\"]+)\"")
    set(nome_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    set(id_${CMAKE_MATCH_2} "${CMAKE_MATCH_1}")
  elseif(linha MATCHES "^ *\"(node[0-9]+)\" -> \"(node[0-9]+)\"")
    list(APPEND saem_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

# Every target `alvo` reaches, itself included.
function(alcancados alvo resultado)
  if(NOT DEFINED id_${alvo})
    message(FATAL_ERROR "${alvo} is not in the dependency graph")
  endif()
  set(vistos ${id_${alvo}})
  set(fila ${id_${alvo}})
  while(fila)
    list(POP_FRONT fila no)
    foreach(proximo IN LISTS saem_${no})
      if(NOT proximo IN_LIST vistos)
        list(APPEND vistos ${proximo})
        list(APPEND fila ${proximo})
      endif()
    endforeach()
  endwhile()
  set(nomes)
  foreach(no IN LISTS vistos)
    list(APPEND nomes "${nome_${no}}")
  endforeach()
  set(${resultado} ${nomes} PARENT_SCOPE)
endfunction()

# Qt's own targets name Widgets through either alias.
function(usa_widgets alvo resultado)
  alcancados(${alvo} nomes)
  set(usa FALSE)
  foreach(widgets IN ITEMS Qt6::Widgets Qt::Widgets)
    if(widgets IN_LIST nomes)
      set(usa TRUE)
    endif()
  endforeach()
  set(${resultado} ${usa} PARENT_SCOPE)
endfunction()

usa_widgets(${CONTROL} controle)
if(NOT controle)
  message(FATAL_ERROR "${CONTROL} should reach Qt Widgets; the graph was not read right")
endif()

string(REPLACE "," ";" alvos "${TARGETS}")
set(erradas)
foreach(alvo IN LISTS alvos)
  usa_widgets(${alvo} usa)
  if(usa)
    list(APPEND erradas ${alvo})
  endif()
endforeach()
if(erradas)
  message(FATAL_ERROR "these targets reach Qt Widgets: ${erradas}")
endif()
message(STATUS "without Qt Widgets: ${alvos}")
