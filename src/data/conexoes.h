#pragma once

namespace data {

class TDM;
class TDM2;

/// Sets up DM.sqlcon1 on the shared database of the program's folder.
void Configura_Conexao_Dados(TDM& dm);
/// Sets up DM2.SQLConnection1 on the "Interfac" database of the program's folder.
void Configura_Conexao_Interfac(TDM2& dm2);
/// After the login: DM2.SQLConnection1 on the workstation's own database.
void apontaBancoEstacao(TDM2& dm2);

} // namespace data
