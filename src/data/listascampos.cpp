/*
 * Holds one global field-list string per table and fills each from its listas constant.
 * atribuiListasCampos must run before any code reads these globals, which start out empty.
 */
#include "data/listascampos.h"

QString ListaCamposPedidos;
QString ListaCamposPediform;
QString ListaCamposCompedid;
QString ListaCamposItens;
QString ListaCamposEntregar;
QString ListaCamposRelEntr;
QString ListaCamposDadosGer;
QString ListaCamposClientes;

void atribuiListasCampos() {
    ListaCamposRelEntr = listas::RelEntr;
    ListaCamposItens = listas::Itens;
    ListaCamposPediform = listas::Pediform;
    ListaCamposEntregar = listas::Entregar;
    ListaCamposCompedid = listas::Compedid;
    ListaCamposPedidos = listas::Pedidos;
    ListaCamposDadosGer = listas::DadosGer;
    ListaCamposClientes = listas::Clientes;
}
